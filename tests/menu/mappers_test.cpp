// Keys and clicks turned into the selection loop's actions.
#include <gtest/gtest.h>

#include "menu/input.h"
#include "screen/keys.h"

namespace {

Menu three_items() {
  Menu menu;
  init_menu(menu);
  menu.item_count = 3;
  menu.hot_key[0] = 'A';
  menu.hot_key[1] = 'b';
  menu.hot_key[2] = ' ';  // an item without a hot key
  return menu;
}

TEST(KeyMapper, KeysGiveTheirActions) {
  const Menu menu = three_items();
  struct Case {
    const char* what;
    uint16_t key;
    bool alt;
    int action;
  } cases[] = {
      {"Enter", KEY_ENTER, false, ACT_CHOOSE},
      {"Esc", KEY_ESC, false, ACT_CANCEL},
      {"F1", KEY_F1, false, ACT_HELP},
      {"F10", KEY_F10, false, ACT_CHOOSE},
      {"Home", KEY_HOME, false, ACT_HOME},
      {"Up", KEY_UP, false, ACT_UP},
      {"PgUp", KEY_PGUP, false, ACT_PAGE_UP},
      {"End", KEY_END, false, ACT_END},
      {"Down", KEY_DOWN, false, ACT_DOWN},
      {"PgDn", KEY_PGDN, false, ACT_PAGE_DOWN},
      {"Left", KEY_LEFT, false, ACT_BELL},
      {"Right", KEY_RIGHT, false, ACT_BELL},
      {"Ins", KEY_INS, false, ACT_BELL},
      {"Alt-A", ALT_A, true, ACT_ABOUT},
      {"Alt-H", ALT_H, true, ACT_HELP},
      {"Alt-X", ALT_X, true, ACT_ALT_X},
      {"Alt-C", ALT_C, true, ACT_CLOCK},
      {"Alt-Q", ALT_Q, true, ACT_BELL},
      {"z, no such hot key", key_word(key_scan(ALT_Z), 'z'), false, ACT_BELL},
  };
  for (const Case& c : cases) {
    const ListInput input = map_key(menu, c.key, c.alt);
    EXPECT_EQ(input.action, c.action) << c.what;
    EXPECT_EQ(input.item, -1) << c.what;
  }
}

TEST(KeyMapper, HotKeysMatchWithoutRegardToCase) {
  const Menu menu = three_items();
  struct Case {
    uint8_t ch;
    int item_plus_one;
  } cases[] = {{'a', 1}, {'A', 1}, {'B', 2}, {'b', 2}, {' ', 3}};
  for (const Case& c : cases) {
    const ListInput input = map_key(menu, key_word(0, c.ch), false);
    EXPECT_EQ(input.action, ACT_CHOOSE) << c.ch;
    EXPECT_EQ(input.item, c.item_plus_one - 1) << c.ch;
  }
  // Hot keys of slots past the item count are not looked at.
  Menu two = three_items();
  two.item_count = 2;
  const ListInput blank = map_key(two, KEY_SPACE, false);
  EXPECT_EQ(blank.action, ACT_BELL);
  EXPECT_EQ(blank.item, -1);
}

// Alt with a letter from a terminal that sends Meta as the eighth bit ("è" for Alt-H,
// "á" for Alt-A, as code page 437 has them) is that Alt key, unless an item takes the
// character as its hot key.
TEST(KeyMapper, EightBitMetaCharactersAreAltKeys) {
  Menu menu = three_items();
  struct Case {
    const char* what;
    uint8_t ch;
    int action;
  } cases[] = {
      {"e grave: Alt-H", 0x8A, ACT_HELP},   {"a acute: Alt-A", 0xA0, ACT_ABOUT},
      {"C cedilla: Alt-G", 0x80, ACT_BELL}, {"division sign: Alt-W", 0xF6, ACT_BELL},
      {"u umlaut: no letter", 0x81, ACT_BELL},
  };
  for (const Case& c : cases)
    EXPECT_EQ(map_key(menu, key_word(0, c.ch), false).action, c.action) << c.what;
  menu.hot_key[1] = static_cast<char>(0x8A);
  const ListInput hot = map_key(menu, key_word(0, 0x8A), false);
  EXPECT_EQ(hot.action, ACT_CHOOSE);
  EXPECT_EQ(hot.item, 1);
  EXPECT_EQ(eight_bit_meta_alt(key_word(0, 0x90)), ALT_I);  // "É"
  EXPECT_EQ(eight_bit_meta_alt(key_word(0, 0xA5)), ALT_Q);  // "Ñ"
  EXPECT_EQ(eight_bit_meta_alt(key_word(0x23, 'h')), KEY_NONE);
  EXPECT_EQ(eight_bit_meta_alt(ALT_H), KEY_NONE);
}

// A menu at column 10, line 5, text width 20, four rows of ten items: frame columns 12
// to 35 and lines 6 to 12, items on lines 8 to 11, the scroll bar on column 35 from the up
// arrow on line 7 to the down arrow on line 11, the close box's mark at column 15, line 6.
Menu ten_on_four() {
  Menu menu;
  init_menu(menu);
  menu.column = 10;
  menu.line = 5;
  menu.text_width = 20;
  menu.rows = 4;
  menu.item_count = 10;
  return menu;
}

struct Click {
  const char* what;
  int current, top;
  Cell press;
  Cell release;  // {0, 0}: the release must not be waited for
  int action;
  int current_after;
};

void check_clicks(const Menu& menu, const std::vector<Click>& clicks) {
  for (const Click& c : clicks) {
    int32_t current = c.current;
    bool waited = false;
    const int action = map_click(menu, current, c.top, c.press, [&] {
      waited = true;
      return c.release;
    });
    EXPECT_EQ(action, c.action) << c.what;
    EXPECT_EQ(current, c.current_after) << c.what;
    EXPECT_EQ(waited, c.release.col != 0) << c.what;
  }
}

TEST(ClickMapper, PressesAndReleasesGiveTheirActions) {
  check_clicks(ten_on_four(), {
      {"close box", 0, 0, {15, 6}, {15, 6}, ACT_CANCEL, 0},
      {"top frame beside the close box", 0, 0, {16, 6}, {16, 6}, ACT_NONE, 0},
      {"close box, released on an item", 0, 0, {15, 6}, {20, 9}, ACT_MOVED, 1},
      {"key bar help", 0, 0, {5, 25}, {5, 25}, ACT_HELP, 0},
      {"key bar clock", 0, 0, {11, 25}, {21, 25}, ACT_CLOCK, 0},
      {"key bar exit", 0, 0, {33, 25}, {23, 25}, ACT_ALT_X, 0},
      {"key bar between the fields", 0, 0, {9, 25}, {9, 25}, ACT_NONE, 0},
      {"key bar status text", 0, 0, {50, 25}, {50, 25}, ACT_NONE, 0},
      {"backdrop symbol", 0, 0, {2, 1}, {2, 1}, ACT_ABOUT, 0},
      {"top line elsewhere", 0, 0, {3, 1}, {3, 1}, ACT_NONE, 0},
      {"up arrow repeats", 5, 2, {35, 7}, {0, 0}, ACT_UP, 5},
      {"down arrow repeats", 5, 2, {35, 11}, {0, 0}, ACT_DOWN, 5},
      {"track below the thumb", 0, 0, {35, 9}, {0, 0}, ACT_PAGE_DOWN, 0},
      {"track above the thumb", 7, 4, {35, 8}, {0, 0}, ACT_PAGE_UP, 7},
      {"on the thumb: waits, no item", 0, 0, {35, 8}, {35, 8}, ACT_NONE, 0},
      {"current item chooses", 0, 0, {20, 8}, {20, 8}, ACT_CHOOSE, 0},
      {"another item moves", 0, 0, {20, 10}, {20, 10}, ACT_MOVED, 2},
      {"another item of a scrolled list", 6, 5, {20, 11}, {20, 11}, ACT_MOVED, 8},
      {"released above the items", 0, 0, {20, 10}, {20, 7}, ACT_NONE, 0},
      {"released below the items", 0, 0, {20, 10}, {20, 12}, ACT_NONE, 0},
      {"released on the scroll bar", 0, 0, {20, 10}, {35, 10}, ACT_NONE, 0},
      {"outside everything", 0, 0, {60, 15}, {60, 15}, ACT_NONE, 0},
  });
}

TEST(ClickMapper, SmallAndTallWindowsNeitherDivideByZeroNorLeaveTheList) {
  Menu two_rows = ten_on_four();
  two_rows.rows = 2;  // track only on line 8, down arrow on line 9
  check_clicks(two_rows, {
      {"two rows: the track is the thumb", 3, 3, {35, 8}, {35, 8}, ACT_NONE, 3},
      {"two rows: down arrow", 3, 3, {35, 9}, {0, 0}, ACT_DOWN, 3},
  });
  Menu one_row = ten_on_four();
  one_row.rows = 1;  // up arrow on line 7, down arrow on line 8
  check_clicks(one_row, {
      {"one row: up arrow", 3, 3, {35, 7}, {0, 0}, ACT_UP, 3},
      {"one row: down arrow", 3, 3, {35, 8}, {0, 0}, ACT_DOWN, 3},
  });
  Menu tall = ten_on_four();
  tall.item_count = 3;
  tall.rows = 8;  // items on lines 8 to 10, empty rows to line 15
  check_clicks(tall, {
      {"tall: an empty row", 0, 0, {20, 13}, {20, 13}, ACT_NONE, 0},
      {"tall: the right frame's track", 0, 0, {35, 12}, {35, 12}, ACT_NONE, 0},
      {"tall: the last item", 0, 0, {20, 10}, {20, 10}, ACT_MOVED, 2},
  });
}

}  // namespace
