// What help leaves on the display model before the help page puts the screen back: the
// "Getting help..." box, whatever becomes of the program, and the message about a help
// file that cannot be opened.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "menu/help.h"
#include "platform/pc/machine.h"
#include "program_run.h"
#include "screen/screen.h"
#include "test_screen.h"

namespace {

uint8_t ch_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].ch; }
uint8_t attr_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].attr; }

std::string text_at(int col, int line, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(ch_at(col + i, line));
  return text;
}

// Each test starts on a blank colour screen in the default scheme.
class BlankScreen : public testing::Test {
 protected:
  TestScreen screen{{.mono_hot_key_fg = 15}};  // Pelmora's
  void SetUp() override {
    set_video_mode(3);  // blanks in 0x07, the whole screen as window
  }
};
using GettingHelpBox = BlankScreen;
using HelpFileMessage = BlankScreen;

TEST_F(GettingHelpBox, GeometryTextAndColours) {
  Menu menu;
  init_menu(menu);
  // A program that is not there: the box is all that happens.
  std::strcpy(menu.help_program, "no-such-help-program");
  std::strcpy(menu.help_arg[0], "topic");
  EXPECT_EQ(get_item_help(menu, 0), HELP_OK);

  // Cleared columns 20 to 50, lines 12 to 18; frame 22 to 48, 13 to 17; no title.
  for (int line = 11; line <= 20; ++line) {
    for (int col = 18; col <= 53; ++col) {
      const bool box = col >= 20 && col <= 50 && line >= 12 && line <= 18;
      const bool shadow = !box && ((col >= 51 && col <= 52 && line >= 13 && line <= 19) ||
                                   (line == 19 && col >= 22 && col <= 52));
      EXPECT_EQ(attr_at(col, line), box ? 0x70 : shadow ? 0x08 : 0x07) << col << "," << line;
    }
  }
  EXPECT_EQ(ch_at(22, 13), 0xC9);
  EXPECT_EQ(ch_at(48, 13), 0xBB);
  EXPECT_EQ(ch_at(22, 17), 0xC8);
  EXPECT_EQ(ch_at(48, 17), 0xBC);
  for (int col = 23; col < 48; ++col) EXPECT_EQ(ch_at(col, 13), 0xCD) << col;
  EXPECT_EQ(text_at(20, 15, 31), "  \xBA Getting help...         \xBA  ");
}

TEST_F(HelpFileMessage, WrittenAtTheCursorInTheConsoleColours) {
  // The message needs a display; the headless one draws into the model.
  ::setenv("PELMORA_DISPLAY", "headless", 1);
  goto_xy(5, 3);
  Menu help;
  init_menu(help);
  EXPECT_EQ(load_help_file(" no/such.hlp", help), HELP_CANNOT_OPEN);
  const std::string message = "Pelmora error: Cannot open help file \"no/such.hlp\".";
  EXPECT_EQ(text_at(1, 4, static_cast<int>(message.size()) + 1), message + " ");
  EXPECT_EQ(text_at(5, 3, 1), " ");
  EXPECT_EQ(attr_at(1, 4), 0x07);
  // "\n\r" last: the cursor waits at the start of the next line.
  EXPECT_EQ(where_x(), 1);
  EXPECT_EQ(where_y(), 5);
}

// A pipe or a device named as a help file would hang the menu on F1 (a pipe waits for a
// writer, /dev/zero never ends a line): only an ordinary file is a help file.
TEST_F(HelpFileMessage, APipeOrADeviceIsNoHelpFile) {
  ::setenv("PELMORA_DISPLAY", "headless", 1);
  const testing_support::TempDir dir;
  const std::string fifo = dir.path() + "/hf";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& name : {fifo, std::string("/dev/zero")}) {
    SetUp();
    Menu help;
    init_menu(help);
    EXPECT_EQ(load_help_file((" " + name).c_str(), help), HELP_CANNOT_OPEN) << name;
    EXPECT_EQ(text_at(1, 2, 36), "Pelmora error: Cannot open help file") << name;
  }
}

}  // namespace
