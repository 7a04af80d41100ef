// The menu's input mapping: keys by their names, clicks by the window's geometry.
#include "menu/input.h"

#include <algorithm>
#include <cctype>

#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/screen.h"

ListInput map_key(const Menu& menu, uint16_t key, bool alt) {
  const uint8_t scan = key_scan(key);
  const uint8_t ch = key_char(key);
  if (alt) {
    switch (scan) {
      case key_scan(ALT_A): return {ACT_ABOUT};
      case key_scan(ALT_H): return {ACT_HELP};
      case key_scan(ALT_X): return {ACT_ALT_X};
      case key_scan(ALT_C): return {ACT_CLOCK};
      default: break;
    }
  }
  if (ch == 0) {
    switch (key) {
      case KEY_F1: return {ACT_HELP};
      case KEY_F10: return {ACT_CHOOSE};
      case KEY_HOME: return {ACT_HOME};
      case KEY_UP: return {ACT_UP};
      case KEY_PGUP: return {ACT_PAGE_UP};
      case KEY_END: return {ACT_END};
      case KEY_DOWN: return {ACT_DOWN};
      case KEY_PGDN: return {ACT_PAGE_DOWN};
      default: return {ACT_BELL};  // Left and Right among them
    }
  }
  if (ch == key_char(KEY_ENTER)) return {ACT_CHOOSE};
  if (ch == key_char(KEY_ESC)) return {ACT_CANCEL};
  // Items without a hot key hold the blank, so the space bar chooses the first of them.
  const int wanted = std::toupper(ch);
  const int count = std::clamp<int>(menu.item_count, 0, MAX_ITEMS);
  for (int i = 0; i < count; ++i) {
    if (std::toupper(static_cast<unsigned char>(menu.hot_key[i])) == wanted) return {ACT_CHOOSE, i};
  }
  // No text is typed into a menu: a character that no hot key takes and that Meta as the
  // eighth bit makes of Alt with a letter is that Alt key.
  if (const uint16_t meta = eight_bit_meta_alt(key); !alt && meta != KEY_NONE)
    return map_key(menu, meta, true);
  return {ACT_BELL};
}

ListInput key_action(const Menu& menu) {
  const uint16_t key = read_key();
  // The Alt state belongs to the key just read.
  return map_key(menu, key, alt_key_down());
}

int map_click(const Menu& menu, int32_t& current, int32_t top, Cell press,
              const std::function<Cell()>& release) {
  const int column = menu.column, line = menu.line;
  const int width = menu.text_width, rows = menu.rows, count = menu.item_count;
  Cell at = press;

  // Each of the first three tests waits for the release and, when it finds no action,
  // hands the release position on to the next.
  if (at.line == line + 1) {
    at = release();
    if (at.col == column + 5) return ACT_CANCEL;  // the close box's mark
  }
  if (at.line == SCREEN_LINES) {
    // The key bar's three fields answer whether the bar is shown or not.
    at = release();
    if (at.col >= 2 && at.col <= 8) return ACT_HELP;
    if (at.col >= 11 && at.col <= 21) return ACT_CLOCK;
    if (at.col >= 23 && at.col <= 33) return ACT_ALT_X;
  }
  if (at.line == 1) {
    at = release();
    if (at.col == 2) return ACT_ABOUT;  // the backdrop's symbol, shown or not
  }
  if (at.col >= column + 3 && at.col <= column + width + 5 && at.line >= line + 2 &&
      at.line <= line + rows + 2) {
    const int bar_column = column + width + 5;
    if (at.col == bar_column) {
      // The arrows and the track do not wait for the release: a held button repeats.
      if (at.line == line + 2) return ACT_UP;
      if (at.line == line + rows + 2) return ACT_DOWN;
      // The thumb estimate. Windows of one or two rows, or taller than their list, have
      // none (it would divide by zero): their track acts as the thumb.
      const int per_row = rows > 2 ? count / (rows - 2) : 0;
      if (per_row > 0) {
        const int thumb = current / per_row + 3;
        const int relative = at.line - line;
        if (at.line > line + 2 && thumb > relative) return ACT_PAGE_UP;
        if (at.line < line + rows + 2 && thumb < relative) return ACT_PAGE_DOWN;
      }
    }
    at = release();
    if (at.col < bar_column) {
      if (at.line < line + 3 || at.line > line + rows + 2) return ACT_NONE;
      if (at.line == line + current - top + 3 && current < count) return ACT_CHOOSE;
      const int item = at.line - line + top - 3;
      // Rows below the last item of a window taller than its list choose nothing.
      if (item >= 0 && item < count) {
        current = item;
        return ACT_MOVED;
      }
    }
    return ACT_NONE;
  }
  release();
  return ACT_NONE;
}

Cell wait_button_release() {
  wait_left_release();
  Cell cell{1, 1};
  read_mouse_cell(cell.col, cell.line);
  return cell;
}

ListInput click_action(const Menu& menu, ListView& view) {
  Cell press{1, 1};
  read_mouse_cell(press.col, press.line);
  const int action = map_click(menu, view.current, view.top, press, wait_button_release);
  return ListInput{action, -1, action != ACT_NONE && !is_list_move(action)};
}
