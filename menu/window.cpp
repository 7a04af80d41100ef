// The menu window. The help viewer draws its own record through the same operations.
#include "menu/window.h"

#include <algorithm>
#include <cstring>

#include "screen/list.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

constexpr uint8_t FRAME_LINE = 0xCD;
constexpr uint8_t POINTER = 0x10;
constexpr uint8_t UP_ARROW = 0x1E;
constexpr uint8_t DOWN_ARROW = 0x1F;
constexpr uint8_t TRACK = 0xB0;
constexpr uint8_t THUMB = 0xFE;

// The largest window the screen holds: lines line to line + rows + 4, columns column to
// column + text_width + 7.
constexpr int MAX_ROWS = SCREEN_LINES - 4 - 1;
constexpr int MAX_WIDTH = SCREEN_COLS - 7 - 1;

void put_cell(int x, int y, uint8_t ch, uint8_t attr) {
  goto_xy(x, y);
  put_char_attr(ch, attr, 1, 0);
}

// The item text drawn in a row: text_width + 2 cells, never past the item's field.
int item_cells(const Menu& menu) {
  return std::clamp(menu.text_width + 2, 0, ITEM_TEXT_SIZE - 1);
}

void put_hot_key(const Menu& menu, int item, int y, uint8_t background) {
  if (!(menu.options & FLAG_HOT_KEYS)) return;
  const int pos = menu.hot_key_pos[item];
  // A hot key the trimmed text area no longer shows stays off the frame.
  if (pos >= item_cells(menu)) return;
  uint8_t attr = attr_of(background, colors().hot_key_fg);
  // A monochrome display has no hot key colour: the letter shows in high intensity, as a
  // monochrome monitor showed it (bold on a terminal), or it would look like the rest.
  if (mono_display()) attr |= 0x08;
  put_cell(pos + 2, y, static_cast<uint8_t>(menu.hot_key[item]), attr);
}

void mark_item(const Menu& menu, int item, int x, int y, int top, bool current) {
  const uint8_t attr = current ? attr_of(colors().bar_bg, colors().bar_fg)
                               : window_attr();
  if (menu.no_bar) {
    put_cell(x, y, current ? POINTER : static_cast<uint8_t>(menu.item_text[item][0]), attr);
  } else {
    put_text_at(x, y, menu.item_text[item], item_cells(menu), attr, 0);
  }
  put_hot_key(menu, item, item - top + 3, current ? colors().bar_bg : colors().window_bg);
}

}  // namespace

void fit_menu_window(Menu& menu) {
  // A window the screen holds stays where the menu puts it: the key bar is written over
  // line 25 and the shadow falls off the screen's edge, as the menu's author laid it out.
  const bool fits = menu.rows >= 1 && menu.text_width >= 1 && menu.column >= 1 &&
                    menu.line >= 1 && menu.column + menu.text_width + 7 <= SCREEN_COLS &&
                    menu.line + menu.rows + 4 <= SCREEN_LINES;
  if (fits) return;
  // A window taller than the screen keeps its rows between the backdrop's title line and
  // the key bar (with its shadow line), so that neither hides an item.
  const bool backdrop = menu.options & FLAG_BACKDROP;
  const bool key_bar = menu.options & FLAG_STATUS_BAR;
  const int first_line = backdrop ? 2 : 1;
  const int last_line = key_bar ? SCREEN_LINES - 1 : SCREEN_LINES;
  const int shadow = (backdrop || key_bar) ? 1 : 0;
  const int between = std::min(MAX_ROWS, last_line - first_line + 1 - 5 - shadow);
  if (menu.rows > MAX_ROWS) {
    menu.rows = static_cast<int16_t>(between);
    menu.line = static_cast<int16_t>(first_line);
  }
  menu.rows = static_cast<int16_t>(std::clamp<int>(menu.rows, 1, MAX_ROWS));
  menu.text_width = static_cast<int16_t>(std::clamp<int>(menu.text_width, 1, MAX_WIDTH));
  // Otherwise it moves only as far as the screen's edges make it.
  menu.column = static_cast<int16_t>(
      std::clamp<int>(menu.column, 1, SCREEN_COLS - (menu.text_width + 7)));
  menu.line = static_cast<int16_t>(
      std::clamp<int>(menu.line, 1, SCREEN_LINES - (menu.rows + 4)));
}

void select_menu_frame(const Menu& menu) {
  text_window(menu.column + 2, menu.line + 1, menu.column + menu.text_width + 5,
              menu.line + menu.rows + 3);
}

int title_column(int text_width, int title_chars) {
  // A title cut to the frame leaves at least column 2, so the division never sees a
  // negative value.
  const int shown = std::clamp(title_chars, 0, std::max(text_width - 2, 0));
  return (text_width - (shown + 4) + 6) / 2;
}

void draw_menu_window(const Menu& menu) {
  const int width = menu.text_width;
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(menu.column, menu.line, menu.column + width + 7, menu.line + menu.rows + 4,
              static_cast<int8_t>(menu.no_redraw ? 1 : 0));
  draw_close_box(true);
  if (!menu.no_redraw && !menu.no_title) {
    const int length = static_cast<int>(strnlen(menu.title, TITLE_SIZE));
    const int shown = std::clamp(length, 0, std::max(width - 2, 0));
    char text[TITLE_SIZE + 4];
    text[0] = static_cast<char>(FRAME_LINE);
    text[1] = ' ';
    std::memcpy(text + 2, menu.title, static_cast<std::size_t>(shown));
    text[shown + 2] = ' ';
    text[shown + 3] = static_cast<char>(FRAME_LINE);
    put_text_at(title_column(width, length), 1, text, shown + 4,
                window_attr(), 0);
  }
  if (menu.item_count > menu.rows) draw_scroll_bar(menu);
}

void draw_items(const Menu& menu, int first, int end) {
  const uint8_t attr = window_attr();
  first = std::max(first, 0);
  end = std::min<int>(end, menu.item_count);
  for (int k = first; k < end; ++k) {
    const int y = k - first + 3;
    put_text_at(2, y, menu.item_text[k], item_cells(menu), attr, 0);
    put_hot_key(menu, k, y, colors().window_bg);
  }
}

void draw_scroll_bar(const Menu& menu) {
  const uint8_t attr = attr_of(colors().scroll_bg, colors().scroll_fg);
  const int x = menu.text_width + 4;
  put_cell(x, 2, UP_ARROW, attr);
  put_cell(x, menu.rows + 2, DOWN_ARROW, attr);
  for (int y = 3; y <= menu.rows + 1; ++y) put_cell(x, y, TRACK, attr);
  // A single row leaves no track between the arrows, so there is no thumb to show.
  if (menu.rows >= 2) put_cell(x, 3, THUMB, attr);
}

void move_scroll_thumb(const Menu& menu, int from_item, int to_item) {
  const int from = scroll_thumb_row(menu.item_count, menu.rows, from_item);
  const int to = scroll_thumb_row(menu.item_count, menu.rows, to_item);
  if (from == 0 || to == 0) return;
  const uint8_t attr = attr_of(colors().scroll_bg, colors().scroll_fg);
  const int x = menu.text_width + 4;
  put_cell(x, from, TRACK, attr);
  put_cell(x, to, THUMB, attr);
}

void show_bar(const Menu& menu, int item, int x, int y, int top) {
  mark_item(menu, item, x, y, top, true);
}

void hide_bar(const Menu& menu, int item, int x, int y, int top) {
  mark_item(menu, item, x, y, top, false);
}

void rest_cursor_on(const Menu& menu, int item, int y) {
  int x = 2;
  const char key = menu.hot_key[item];
  // An item that marks no hot key has a blank one.
  if ((menu.options & FLAG_HOT_KEYS) && key != ' ' && key != '\0' &&
      menu.hot_key_pos[item] < item_cells(menu)) {
    x = menu.hot_key_pos[item] + 2;
  } else {
    // The first character shown, past the blanks that indent the text.
    const int cells = static_cast<int>(strnlen(menu.item_text[item], static_cast<std::size_t>(item_cells(menu))));
    for (int i = 0; i < cells; ++i) {
      if (menu.item_text[item][i] != ' ') {
        x = i + 2;
        break;
      }
    }
  }
  goto_xy(x, y);
}

void MenuWindowList::hide_mark(const ListView& v) {
  if (bar_) hide_bar(window_, v.current, 2, v.current - v.top + 3, v.top);
}

void MenuWindowList::show_mark(const ListView& v) {
  if (bar_) show_bar(window_, v.current, 2, v.current - v.top + 3, v.top);
}

void MenuWindowList::rest_cursor(const ListView& v) {
  if (bar_) rest_cursor_on(window_, v.current, v.current - v.top + 3);
}

void MenuWindowList::draw_rows(const ListView& v) { draw_items(window_, v.top, v.bottom + 1); }

void MenuWindowList::move_thumb(int from, int to) { move_scroll_thumb(window_, from, to); }
