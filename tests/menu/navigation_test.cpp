// Moving the selection over the list, and where the scroll thumb and the title stand.
#include <gtest/gtest.h>

#include "menu/menu.h"
#include "screen/list.h"
#include "menu/window.h"

namespace {

struct Move {
  const char* what;
  int count, rows;
  ListView before;
  int action;
  ListView after;
  bool bell;
};

TEST(Navigation, ActionsMoveCurrentTopAndBottom) {
  const Move moves[] = {
      {"up in the middle", 20, 5, {3, 0, 4}, ACT_UP, {2, 0, 4}, false},
      {"up past the top row scrolls", 20, 5, {5, 5, 9}, ACT_UP, {4, 4, 8}, false},
      {"up on the first item", 20, 5, {0, 0, 4}, ACT_UP, {0, 0, 4}, true},
      {"down past the bottom row scrolls", 20, 5, {4, 0, 4}, ACT_DOWN, {5, 1, 5}, false},
      {"down on the last item", 20, 5, {19, 15, 19}, ACT_DOWN, {19, 15, 19}, true},
      {"page down goes to the last row first", 20, 5, {0, 0, 4}, ACT_PAGE_DOWN, {4, 0, 4}, false},
      {"page down from the last row pages", 20, 5, {4, 0, 4}, ACT_PAGE_DOWN, {9, 5, 9}, false},
      {"page down stops at the end", 20, 5, {17, 13, 17}, ACT_PAGE_DOWN, {19, 15, 19}, false},
      {"page down on the last item", 20, 5, {19, 15, 19}, ACT_PAGE_DOWN, {19, 15, 19}, true},
      {"page up goes to the first row first", 20, 5, {9, 7, 11}, ACT_PAGE_UP, {7, 7, 11}, false},
      {"page up from the first row pages", 20, 5, {7, 7, 11}, ACT_PAGE_UP, {2, 2, 6}, false},
      {"page up stops at the start", 20, 5, {3, 3, 7}, ACT_PAGE_UP, {0, 0, 4}, false},
      {"page up on the first item", 20, 5, {0, 0, 4}, ACT_PAGE_UP, {0, 0, 4}, true},
      {"home", 20, 5, {12, 10, 14}, ACT_HOME, {0, 0, 4}, false},
      {"home on the first item", 20, 5, {0, 0, 4}, ACT_HOME, {0, 0, 4}, true},
      {"end", 20, 5, {0, 0, 4}, ACT_END, {19, 15, 19}, false},
      {"end on the last item", 20, 5, {19, 15, 19}, ACT_END, {19, 15, 19}, true},
      // A window taller than its list pages by the list's length and never scrolls.
      {"tall window: end", 3, 8, {0, 0, 2}, ACT_END, {2, 0, 2}, false},
      {"tall window: page down", 3, 8, {0, 0, 2}, ACT_PAGE_DOWN, {2, 0, 2}, false},
      {"tall window: home", 3, 8, {2, 0, 2}, ACT_HOME, {0, 0, 2}, false},
      // One row: every move scrolls.
      {"one row: down", 5, 1, {0, 0, 0}, ACT_DOWN, {1, 1, 1}, false},
      {"one row: page down", 5, 1, {1, 1, 1}, ACT_PAGE_DOWN, {2, 2, 2}, false},
      {"no items: down", 0, 1, {0, 0, -1}, ACT_DOWN, {0, 0, -1}, true},
      {"no items: end", 0, 1, {0, 0, -1}, ACT_END, {0, 0, -1}, true},
  };
  for (const Move& m : moves) {
    ListView view = m.before;
    const bool bell = move_selection(m.action, m.count, m.rows, view);
    EXPECT_EQ(bell, m.bell) << m.what;
    EXPECT_EQ(view.current, m.after.current) << m.what;
    EXPECT_EQ(view.top, m.after.top) << m.what;
    EXPECT_EQ(view.bottom, m.after.bottom) << m.what;
  }
}

TEST(Navigation, TwentyItemsFiveRowsWalkThrough) {
  ListView view = start_view(0, 20, 5);
  EXPECT_FALSE(move_selection(ACT_PAGE_DOWN, 20, 5, view));
  EXPECT_EQ(view.current, 4);
  EXPECT_FALSE(move_selection(ACT_PAGE_DOWN, 20, 5, view));
  EXPECT_EQ(view.current, 9);
  EXPECT_EQ(view.top, 5);
  EXPECT_FALSE(move_selection(ACT_END, 20, 5, view));
  EXPECT_EQ(view.top, 15);
  EXPECT_EQ(view.bottom, 19);
}

TEST(Navigation, StartViewKeepsTheStartItemInTheListAndRowsFull) {
  struct Case {
    int first, count, rows;
    ListView view;
  } cases[] = {
      {0, 20, 5, {0, 0, 4}},
      {7, 20, 5, {7, 7, 11}},
      {18, 20, 5, {18, 15, 19}},  // no empty rows at the end
      {25, 20, 5, {19, 15, 19}},  // /+26 on twenty items: the last one
      {-3, 20, 5, {0, 0, 4}},     // /+0 or a negative /+n: the first one
      {2, 3, 8, {2, 0, 2}},       // #Window 8 on three items
      {0, 0, 1, {0, 0, -1}},      // no items
  };
  for (const Case& c : cases) {
    const ListView v = start_view(c.first, c.count, c.rows);
    EXPECT_EQ(v.current, c.view.current) << c.first << " of " << c.count;
    EXPECT_EQ(v.top, c.view.top) << c.first << " of " << c.count;
    EXPECT_EQ(v.bottom, c.view.bottom) << c.first << " of " << c.count;
  }
}

TEST(ScrollThumb, TenItemsOnFourRows) {
  const int expected[10] = {3, 3, 3, 3, 4, 4, 4, 4, 4, 5};
  for (int k = 0; k < 10; ++k) EXPECT_EQ(scroll_thumb_row(10, 4, k), expected[k]) << "item " << k;
}

TEST(ScrollThumb, ItemsOnARowBoundaryKeepTheExactScale) {
  // The scale is not rounded to single precision: 96 items on 10 rows put item 32 exactly
  // on the fourth track row (32 / (96 / 9) = 3), not one row higher.
  EXPECT_EQ(scroll_thumb_row(96, 10, 31), 5);
  EXPECT_EQ(scroll_thumb_row(96, 10, 32), 6);
  EXPECT_EQ(scroll_thumb_row(96, 10, 64), 9);
  EXPECT_EQ(scroll_thumb_row(96, 19, 16), 6);
  EXPECT_EQ(scroll_thumb_row(95, 16, 76), 15);
}

TEST(ScrollThumb, StaysOnTheTrackForEveryShape) {
  // Only the last item reaches the last track row; one row has no track at all.
  for (int rows = 2; rows <= 20; ++rows) {
    for (int count = rows + 1; count <= 96; ++count) {
      for (int k = 0; k < count; ++k) {
        const int p = scroll_thumb_row(count, rows, k);
        ASSERT_GE(p, 3) << count << " items, " << rows << " rows, item " << k;
        ASSERT_LE(p, rows + 1) << count << " items, " << rows << " rows, item " << k;
        if (rows > 2 && k < count - 1) {
          ASSERT_LT(p, rows + 1) << count << " items, " << rows << " rows, item " << k;
        }
      }
    }
  }
  EXPECT_EQ(scroll_thumb_row(5, 1, 0), 0);
  EXPECT_EQ(scroll_thumb_row(5, 1, 4), 0);
}

TEST(Title, CentredByTheRoundingDownRule) {
  EXPECT_EQ(title_column(33, 20), 7);  // (33 - 24 + 6) / 2
  EXPECT_EQ(title_column(14, 1), 7);   // (14 - 5 + 6) / 2, rounded down
  // A title longer than the frame is cut to it and starts right of the corner.
  EXPECT_EQ(title_column(20, 40), 2);
}

TEST(FitWindow, MovesAndTrimsWhatTheScreenCannotHold) {
  Menu menu;
  init_menu(menu);
  menu.item_count = 30;
  menu.rows = 30;
  menu.text_width = 73;
  menu.column = 50;
  menu.line = 10;
  fit_menu_window(menu);
  EXPECT_EQ(menu.rows, 20);
  EXPECT_EQ(menu.text_width, 72);
  EXPECT_EQ(menu.column, 1);
  EXPECT_EQ(menu.line, 1);

  init_menu(menu);
  menu.item_count = 3;
  menu.rows = 3;
  menu.text_width = 20;
  menu.column = 70;
  menu.line = -4;
  fit_menu_window(menu);
  EXPECT_EQ(menu.column, 80 - 27);  // the cleared area ends on column 80
  EXPECT_EQ(menu.line, 1);
  EXPECT_EQ(menu.rows, 3);

  init_menu(menu);
  menu.rows = 4;
  menu.text_width = 20;
  menu.column = 5;
  menu.line = 7;
  fit_menu_window(menu);  // a window that fits stays as it is
  EXPECT_EQ(menu.column, 5);
  EXPECT_EQ(menu.line, 7);
}

}  // namespace

namespace {
// A menu taller than the screen beside a backdrop (line 1) and a key bar (line 25): the
// window and its shadow line stay between them. A window the screen holds is not moved
// off the decorations; one that does not fit moves only as far as the screen's edge.
TEST(FitWindow, KeepsOffTheBackdropTitleAndTheKeyBar) {
  struct Case {
    uint8_t options;
    int rows_in, line_in;
    int rows, line;  // after fitting
  } cases[] = {
      {FLAG_BACKDROP | FLAG_STATUS_BAR, 30, 1, 17, 2},  // lines 2 to 23, shadow on 24
      {FLAG_BACKDROP, 30, 1, 18, 2},                    // shadow on 25
      {FLAG_STATUS_BAR, 30, 5, 18, 1},                  // lines 1 to 23, shadow on 24
      {FLAG_BACKDROP | FLAG_STATUS_BAR, 3, 1, 3, 1},    // fits: stays under the backdrop
      {FLAG_BACKDROP | FLAG_STATUS_BAR, 3, 18, 3, 18},  // fits: lines 18 to 25
      {FLAG_BACKDROP | FLAG_STATUS_BAR, 3, 22, 3, 18},  // up to line 25, no further
      {0, 30, 1, 20, 1},                                // no decorations: as before
  };
  for (const Case& c : cases) {
    Menu menu;
    init_menu(menu);
    menu.options = c.options;
    menu.item_count = 30;
    menu.rows = static_cast<int16_t>(c.rows_in);
    menu.text_width = 20;
    menu.column = 10;
    menu.line = static_cast<int16_t>(c.line_in);
    fit_menu_window(menu);
    EXPECT_EQ(menu.rows, c.rows) << int(c.options) << " " << c.rows_in;
    EXPECT_EQ(menu.line, c.line) << int(c.options) << " " << c.rows_in;
  }
}
}  // namespace
