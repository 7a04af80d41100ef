// The Menu defaults, the exit-code rule and where Pelmora leaves the cursor.
#include <gtest/gtest.h>

#include <cstring>

#include "menu/menu.h"
#include "screen/screen.h"

namespace {

TEST(Model, Defaults) {
  Menu menu;
  std::memset(&menu, 0x5A, sizeof menu);
  init_menu(menu);
  EXPECT_EQ(menu.column, 1);
  EXPECT_EQ(menu.line, 1);
  EXPECT_EQ(menu.exit_line, 25);
  EXPECT_EQ(menu.options | menu.keep | menu.first_item | menu.rows | menu.item_count, 0);
  EXPECT_STREQ(menu.title, " ");
  EXPECT_STREQ(menu.backdrop_text, " ");
  EXPECT_STREQ(menu.screen_file, "");
  for (int i = 0; i < MAX_ITEMS; ++i) {
    EXPECT_EQ(menu.exit_code[i], i + 1);
    EXPECT_EQ(menu.hot_key[i], ' ');
    EXPECT_EQ(std::string(menu.status_text[i]), std::string(38, ' '));
    EXPECT_STREQ(menu.item_text[i], "");
  }
}

TEST(Model, ResultCodeOfASelection) {
  Menu menu;
  init_menu(menu);
  menu.exit_code[2] = 44;
  struct Case {
    int16_t selection;
    int code;
  } cases[] = {
      {-1, 0},    {-32768, 0}, {0, 1},     {2, 44},    {95, 96},
      {96, 97},   {199, 200},  {200, 200}, {255, 255}, {300, 300},  // DOS keeps 300 & 0xFF
  };
  for (const Case& c : cases) EXPECT_EQ(result_code(menu, c.selection), c.code) << c.selection;
}

// The console as the menu leaves it: a text window of its own, another attribute, the
// cursor somewhere inside. The start state had the cursor at column 7, line 10. The end
// of the run (and each box that closes) puts the start state back, then the menu moves
// the cursor to its exit line.
TEST(Model, TheCursorEndsOnTheExitLineAtItsStartColumn) {
  set_video_mode(3);
  text_attr(0x1E);
  goto_xy(7, 10);
  StartState start;
  capture_start_state(start);
  struct Case {
    int16_t exit_line;
    int x, y;
  } cases[] = {
      {25, 7, 25},  // the default: the bottom line, at the start column
      {3, 7, 3},
      {0, 7, 10},   // 0 or less: the line where the cursor stood at start
      {-4, 7, 10},
  };
  for (const Case& c : cases) {
    text_window(20, 5, 60, 15);
    text_attr(0x4F);
    goto_xy(2, 2);
    Menu menu;
    init_menu(menu);
    menu.exit_line = c.exit_line;
    restore_start_state(start);
    cursor_to_exit_line(menu);
    ConsoleInfo info;
    get_console_info(info);
    // The whole screen is the window again, so the cursor is placed in screen terms.
    EXPECT_EQ(info.win_left, 1);
    EXPECT_EQ(info.win_top, 1);
    EXPECT_EQ(info.win_right, 80);
    EXPECT_EQ(info.win_bottom, 25);
    EXPECT_EQ(info.attribute, 0x1E) << c.exit_line;
    EXPECT_EQ(where_x(), c.x) << c.exit_line;
    EXPECT_EQ(where_y(), c.y) << c.exit_line;
  }
}

}  // namespace
