// The selection loop: shows the menu, moves the selection on keys and clicks, and ends
// with the exit code of the choice.
//
// The loop polls the mouse buttons and the keyboard on every pass and refreshes the clock
// at its end. The key test may rest while nothing happens (until input, the next whole
// second, or a short repeat interval while a button is held), so an idle menu sleeps, its
// clock still ticks each second and a held scroll arrow repeats at a steady pace.
#include "menu/loop.h"

#include <algorithm>
#include <cctype>

#include "menu/about.h"
#include "menu/help.h"
#include "menu/screen_file.h"
#include "menu/statusbar.h"
#include "menu/window.h"
#include "screen/dos.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/screen.h"

bool hot_key_hit = false;

int map_key(const Menu& menu, uint16_t key, bool alt, bool& hot) {
  const uint8_t scan = key_scan(key);
  const uint8_t ch = key_char(key);
  hot = false;
  if (alt) {
    switch (scan) {
      case key_scan(ALT_A): return ACT_ABOUT;
      case key_scan(ALT_H): return ACT_HELP;
      case key_scan(ALT_X): return ACT_ALT_X;
      case key_scan(ALT_C): return ACT_CLOCK;
      default: break;
    }
  }
  if (ch == 0) {
    switch (key) {
      case KEY_F1: return ACT_HELP;
      case KEY_F10: return ACT_CHOOSE;
      case KEY_HOME: return ACT_HOME;
      case KEY_UP: return ACT_UP;
      case KEY_PGUP: return ACT_PAGE_UP;
      case KEY_END: return ACT_END;
      case KEY_DOWN: return ACT_DOWN;
      case KEY_PGDN: return ACT_PAGE_DOWN;
      default: return ACT_BELL;  // Left and Right among them
    }
  }
  if (ch == key_char(KEY_ENTER)) return ACT_CHOOSE;
  if (ch == key_char(KEY_ESC)) return ACT_CANCEL;
  // Items without a hot key hold the blank, so the space bar chooses the first of them.
  const int wanted = std::toupper(ch);
  const int count = std::clamp<int>(menu.item_count, 0, MAX_ITEMS);
  for (int i = 0; i < count; ++i) {
    if (std::toupper(static_cast<unsigned char>(menu.hot_key[i])) == wanted) {
      hot = true;
      return i + 1;
    }
  }
  return ACT_BELL;
}

int key_action(const Menu& menu) {
  const uint16_t key = read_key();
  // The Alt state belongs to the key just read.
  const bool alt = alt_key_down();
  bool hot = false;
  const int action = map_key(menu, key, alt, hot);
  if (hot) hot_key_hit = true;
  return action;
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
  // Each read of a held button lets the display rest a moment, so this does not spin.
  while (left_button_down()) {
  }
  Cell cell{1, 1};
  read_mouse_cell(cell.col, cell.line);
  return cell;
}

void wait_right_button_release() {
  while (right_button_down()) {
  }
}

int click_action(const Menu& menu, int32_t& current, int32_t top) {
  Cell press{1, 1};
  read_mouse_cell(press.col, press.line);
  return map_click(menu, current, top, press, wait_button_release);
}

int run_menu(Menu& menu) {
  ScreenImage saved{};
  cursor_hidden();
  save_screen(saved);
  if (menu.options & FLAG_SAVE_SCREEN) write_screen_file(menu.screen_file, saved);
  if (menu.options & FLAG_GET_SCREEN) read_screen_file(menu.screen_file);

  if (menu.last_item) menu.first_item = static_cast<int16_t>(menu.item_count - 1);
  fit_menu_window(menu);
  const ClockMode clock_style = clock_style_for(menu.text_width);
  const bool scrolling = menu.item_count > menu.rows;
  const bool has_items = menu.item_count > 0;
  ListView view = start_view(menu.first_item, menu.item_count, menu.rows);

  if (!menu.no_redraw && (menu.options & FLAG_BACKDROP)) draw_backdrop(menu.backdrop_text);
  draw_menu_window(menu);
  draw_items(menu, view.top, view.bottom + 1);
  if (scrolling) move_scroll_thumb(menu, 0, view.current);
  if (menu.beep) beep();
  // /Message never shows a bar; a menu without items has nothing to put it on.
  const bool bar = !menu.message && has_items;
  if (bar) show_bar(menu, view.current, 2, view.current - view.top + 3, view.top);
  bool clock_on = false;
  if (menu.options & FLAG_CLOCK) {
    clock_on = true;
    draw_clock(menu, clock_style);
  }
  if (menu.options & FLAG_STATUS_BAR) draw_key_bar(menu, view.current);
  show_pointer(true);

  bool done = menu.no_wait != 0;
  while (!done) {
    const ListView before = view;
    int action = ACT_NONE;
    hot_key_hit = false;
    if (mouse_present) {
      const uint16_t buttons = mouse_buttons();
      if (buttons & 2) action = ACT_HELP;
      if (buttons & 1) action = click_action(menu, view.current, view.top);
    }
    // A finished click is acted on at once: the key test could rest until the next
    // second before the choice shows. A key typed meanwhile waits in the buffer for the
    // next pass. The scroll bar's held actions still test, and the test paces them.
    const bool click_done = action != ACT_NONE && !is_list_move(action);
    if (!click_done && key_waiting()) action = key_action(menu);

    if (action > 0) {
      if (hot_key_hit) {
        view.current = static_cast<int16_t>(action - 1);
        action = ACT_CHOOSE;
      }
      if (is_list_move(action)) {
        if (move_selection(action, menu.item_count, menu.rows, view)) beep();
      } else {
        switch (action) {
          case ACT_CLOCK:
            clock_on = !clock_on;
            draw_clock(menu, clock_on ? clock_style : CLOCK_FRAME);
            break;
          case ACT_CHOOSE:
            done = true;
            break;
          case ACT_CANCEL:
            done = true;
            view.current = -1;
            break;
          case ACT_HELP:
          case ACT_ABOUT:
            show_pointer(false);
            if (action == ACT_HELP) show_help_page(menu, view.current);
            else show_about_box(menu);
            select_menu_frame(menu);
            show_pointer(true);
            hot_key_hit = false;
            break;
          case ACT_ALT_X:
            done = true;
            view.current = menu.alt_x_code;
            break;
          case ACT_BELL:
            beep();
            break;
          default:  // ACT_MOVED: the click has moved current already
            break;
        }
      }
    }

    if (view.current != before.current) {
      show_pointer(false);
      if (bar) hide_bar(menu, before.current, 2, before.current - before.top + 3, before.top);
      if (view.top != before.top) draw_items(menu, view.top, view.bottom + 1);
      if (!done) {
        if (bar) show_bar(menu, view.current, 2, view.current - view.top + 3, view.top);
        if (scrolling) move_scroll_thumb(menu, before.current, view.current);
        if (menu.options & FLAG_STATUS_BAR) update_status_text(menu, view.current);
        show_pointer(true);
      }
    }
    if (clock_on) draw_clock(menu, CLOCK_TIME);
  }

  show_pointer(false);
  draw_close_box(false);
  if (!menu.keep) {
    restore_screen(saved);
    cursor_normal();
  }
  return result_code(menu, view.current);
}
