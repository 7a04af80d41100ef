// The Menu defaults and the exit-code rule.
#include <gtest/gtest.h>

#include <cstring>

#include "menu/menu.h"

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

}  // namespace
