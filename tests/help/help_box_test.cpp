// The "Getting help..." box on the display model: it stays on the screen whatever becomes
// of the program, until the help page puts the screen back.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "menu/help.h"
#include "platform/machine.h"
#include "screen/screen.h"

namespace {

uint8_t ch_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].ch; }
uint8_t attr_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].attr; }

std::string text_at(int col, int line, int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>(ch_at(col + i, line));
  return text;
}

TEST(GettingHelpBox, GeometryTextAndColours) {
  mono_display = false;
  colors = ColorScheme{};
  set_program(Program::pelmora);
  set_video_mode(3);  // blanks in 0x07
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

}  // namespace
