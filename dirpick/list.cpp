// DirPick's list window: a framed list with a highlight bar, marks, a scroll bar, the key
// labels on the bottom border and a help box. One polled loop reads the mouse and the
// keyboard, turns each into a PickCommand, obeys it and redraws only what changed.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "dirpick/pick.h"
#include "screen/dos.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

constexpr uint8_t UP_ARROW = 30, DOWN_ARROW = 31, TRACK = 176, THUMB = 254;

constexpr uint8_t SCAN_F1 = 59, SCAN_F10 = 68, SCAN_HOME = 71, SCAN_UP = 72, SCAN_PGUP = 73,
                  SCAN_LEFT = 75, SCAN_RIGHT = 77, SCAN_END = 79, SCAN_DOWN = 80,
                  SCAN_PGDN = 81, SCAN_INSERT = 82;
constexpr uint8_t CHAR_ENTER = 13, CHAR_ESC = 27;

// The help box lies at a fixed place whatever the list's position.
constexpr int HELP_LEFT = 8, HELP_TOP = 3, HELP_RIGHT = 72, HELP_BOTTOM = 23;
constexpr int HELP_TEXT_CELLS = 57;
constexpr const char* HELP_TEXT[] = {
    "Cursor Movement:",
    "   Use the arrow keys, Page Up, Page Down, Home, and End",
    "   to postion the cursor. If using a mouse, left-click on",
    "   the item to to move to. If a scroll bar appears on the",
    "   right, more files are available off-panel. Left-",
    "   clicking on the scroll bar will step through the list",
    "   The keys described above also apply.",
    "",
    "File Selection:",
    "   The Insert key selects/deselects files. Double-left-",
    "   clicking with the mouse also toggles file selection.",
    "",
    "Cont:",
    "   Pressing <F10> or clicking the Cont button will",
    "   terminate and save file selection. Pressing <Esc> or",
    "   clicking the right mouse button or left-clicking the",
    "   Abort button will abandon file selection.",
};

bool is_move(PickCommand command) { return command >= PICK_UP && command <= PICK_END; }

void put_cell(int col, int line, uint8_t ch, uint8_t attr) {
  goto_xy(col, line);
  put_char_attr(ch, attr, 1, 0);
}

void put_string(int col, int line, const std::string& text, uint8_t attr) {
  put_text_at(col, line, text.data(), static_cast<int>(text.size()), attr, 0);
}

uint8_t scroll_attr() { return attr_of(colors.scroll_bg, colors.scroll_fg); }

bool marked(const PickList& list, int32_t index) {
  return list.entries[static_cast<std::size_t>(index)].mark == colors.mark_fg;
}

void draw_row(const PickList& list, int32_t index, int window_line, uint8_t background,
              uint8_t foreground) {
  const uint8_t attr = attr_of(background, marked(list, index) ? colors.mark_fg : foreground);
  put_string(2, window_line, row_text(list.entries[static_cast<std::size_t>(index)].name), attr);
}

void select_pick_frame(const PickList& list) {
  text_window(list.column + 2, list.line + 1, list.column + list.name_width + 5,
              list.line + list.rows + 3);
}

// Waits until the left button is up. Each read of a held button lets the display rest a
// moment, so this does not spin.
void wait_left_release() {
  while (left_button_down()) {
  }
}

}  // namespace

void fit_pick_window(PickList& list) {
  const int max_column = 80 - (list.name_width + 7);
  const int max_line = 25 - (list.rows + 4);
  list.column = static_cast<int16_t>(std::clamp<int>(list.column, 1, max_column));
  list.line = static_cast<int16_t>(std::clamp<int>(list.line, 1, max_line));
}

PickCommand map_pick_key(uint16_t key) {
  const uint8_t scan = static_cast<uint8_t>(key & 0xFF);
  const uint8_t ch = static_cast<uint8_t>(key >> 8);
  if (ch == 0) {
    switch (scan) {
      case SCAN_F1: return PICK_HELP;
      case SCAN_F10: return PICK_CONTINUE;
      case SCAN_HOME: return PICK_HOME;
      case SCAN_UP: return PICK_UP;
      case SCAN_PGUP: return PICK_PAGE_UP;
      case SCAN_LEFT:
      case SCAN_RIGHT: return PICK_BEEP;
      case SCAN_END: return PICK_END;
      case SCAN_DOWN: return PICK_DOWN;
      case SCAN_PGDN: return PICK_PAGE_DOWN;
      case SCAN_INSERT: return PICK_TOGGLE;
      default: return PICK_NOTHING;
    }
  }
  if (ch == CHAR_ENTER) return PICK_BEEP;
  if (ch == CHAR_ESC) return PICK_ABORT;
  return PICK_NOTHING;
}

PickClick map_pick_click(const PickList& list, int32_t& current, int32_t top, int col,
                         int line) {
  const int x = list.column, y = list.line, w = list.name_width, r = list.rows;
  // The labels on the bottom border, one border cell between them.
  if (col > x + 3 && col < x + w + 5 && line == y + r + 3) {
    const int l0 = static_cast<int>(list.button_labels[0].size());
    const int l1 = static_cast<int>(list.button_labels[1].size());
    const int l2 = static_cast<int>(list.button_labels[2].size());
    if (col < x + 4 + l0) return {PICK_HELP, true};
    if (col > x + 4 + l0 && col < x + 5 + l0 + l1) return {PICK_CONTINUE, true};
    if (col > x + 5 + l0 + l1 && col < x + 6 + l0 + l1 + l2) return {PICK_ABORT, true};
  }
  if (col < x + 3 || col > x + w + 5 || line < y + 2 || line > y + r + 2)
    return {PICK_NOTHING, true};
  if (col == x + w + 5) {
    // The scroll column answers whether a bar is drawn or not.
    if (line == y + 2) return {PICK_UP, false};
    if (line == y + r + 2) return {PICK_DOWN, false};
    // Two rows leave no track to divide: a press between the arrows does nothing.
    if (r == 2) return {PICK_NOTHING, false};
    const int32_t per_step = list.file_count / (r - 2);
    if (per_step == 0) return {PICK_NOTHING, false};
    const int32_t thumb = current / per_step + 3;
    if (thumb > line - y) return {PICK_PAGE_UP, true};
    if (thumb < line - y) return {PICK_PAGE_DOWN, true};
    return {PICK_NOTHING, false};
  }
  if (line == y + 2) return {PICK_NOTHING, false};
  if (line == y + current - top + 3) return {PICK_TOGGLE, true};
  current = line - y + top - 3;
  return {PICK_MOVED, true};
}

bool step_pick_view(PickCommand command, int32_t file_count, int rows, PickView& view) {
  const int32_t last = file_count - 1;
  int32_t current = view.current, top = view.top, bottom = view.bottom;
  switch (command) {
    case PICK_UP:
      if (current == 0) return true;
      --current;
      if (current < top) --top, --bottom;
      break;
    case PICK_DOWN:
      if (current == last) return true;
      ++current;
      if (current > bottom) ++top, ++bottom;
      break;
    case PICK_PAGE_UP:
      if (current == 0) return true;
      // The first press goes to the page's first row, the next one turns the page.
      if (top > 0 && current == top) {
        top = std::max(top - rows, 0);
        bottom = top + rows - 1;
      }
      current = top;
      break;
    case PICK_PAGE_DOWN:
      if (current == last) return true;
      if (bottom < last && current == bottom) {
        if (bottom + rows > last) {
          bottom = last;
          top = bottom - rows + 1;
        } else {
          top += rows;
          bottom = top + rows - 1;
        }
      }
      current = bottom;
      break;
    case PICK_HOME:
      if (current == 0) return true;
      current = 0;
      top = 0;
      bottom = rows - 1;
      break;
    case PICK_END:
      if (current == last) return true;
      bottom = last;
      top = bottom - rows + 1;
      current = bottom;
      break;
    default:
      return false;
  }
  view = PickView{current, top, bottom};
  return false;
}

int thumb_line(const PickList& list, int32_t index) {
  const int rows = list.rows;
  // The quotient and the sum are taken in floating point and truncated toward zero.
  const double per_line = static_cast<double>(list.file_count) / (rows - 1);
  int line = static_cast<int>(index / per_line + 3);
  if (line >= rows + 1 && index < list.file_count - 1) --line;
  return line;
}

void draw_pick_window(const PickList& list) {
  const int x = list.column, y = list.line, w = list.name_width;
  text_background(colors.window_bg);
  text_color(colors.window_fg);
  open_window(x, y, x + w + 7, y + list.rows + 4);
  put_string(2, 1, "\265" + list.title + "\306\315", window_attr());
  if (list.file_count > list.rows) draw_scroll_bar(list);
  const uint8_t label_attr = attr_of(colors.window_fg, colors.window_bg);
  int col = 3;
  for (int i = 0; i < list.button_count; ++i) {
    const std::string& label = list.button_labels[static_cast<std::size_t>(i)];
    put_string(col, list.rows + 3, label, label_attr);
    col += static_cast<int>(label.size()) + 1;
  }
}

void draw_rows(const PickList& list, int32_t first, int32_t end) {
  for (int32_t i = first; i < end && i < list.file_count; ++i)
    draw_plain_row(list, i, static_cast<int>(3 + (i - first)));
}

void draw_current_row(const PickList& list, int32_t index, int window_line) {
  draw_row(list, index, window_line, colors.bar_bg, colors.bar_fg);
}

void draw_plain_row(const PickList& list, int32_t index, int window_line) {
  draw_row(list, index, window_line, colors.window_bg, colors.window_fg);
}

void draw_scroll_bar(const PickList& list) {
  const uint8_t attr = scroll_attr();
  const int col = list.name_width + 4;
  put_cell(col, 2, UP_ARROW, attr);
  put_cell(col, list.rows + 2, DOWN_ARROW, attr);
  for (int line = 3; line <= list.rows + 1; ++line) put_cell(col, line, TRACK, attr);
  put_cell(col, 3, THUMB, attr);
}

void move_scroll_thumb(const PickList& list, int32_t old_index, int32_t new_index) {
  const uint8_t attr = scroll_attr();
  const int col = list.name_width + 4;
  put_cell(col, thumb_line(list, old_index), TRACK, attr);
  put_cell(col, thumb_line(list, new_index), THUMB, attr);
}

PickCommand key_command() { return map_pick_key(read_key()); }

PickCommand click_command(const PickList& list, int32_t& current, int32_t top) {
  int col = 1, line = 1;
  read_mouse_cell(col, line);
  const PickClick click = map_pick_click(list, current, top, col, line);
  if (click.wait_release) wait_left_release();
  return click.command;
}

void show_help_box() {
  StartState state;
  capture_start_state(state);
  std::array<uint8_t, SCREEN_IMAGE_BYTES> saved{};
  save_screen(saved.data());
  text_background(colors.window_bg);
  text_color(colors.window_fg);
  open_window(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM);
  const uint8_t attr = window_attr();
  put_string(2, 1, "\265 Help \306", attr);
  put_string(30, 19, "\265 Press a key to exit help \306", attr);
  int line = 2;
  for (const char* text : HELP_TEXT) {
    std::string cells = text;
    cells.resize(HELP_TEXT_CELLS, ' ');
    put_string(2, line++, cells, attr);
  }

  show_pointer(true);
  for (;;) {
    if ((mouse_buttons() & 3) != 0) {
      // The button that closed the box must not reach the list as a press of its own.
      while ((mouse_buttons() & 3) != 0) {
      }
      break;
    }
    if (key_waiting()) {
      key_command();
      break;
    }
  }
  show_pointer(false);
  restore_screen(saved.data());
  restore_start_state(state);
}

bool run_pick_list(PickList& list) {
  std::array<uint8_t, SCREEN_IMAGE_BYTES> saved{};
  cursor_hidden();
  save_screen(saved.data());
  fit_pick_window(list);

  const int rows = list.rows;
  const bool has_scroll_bar = list.file_count > rows;
  PickView view{0, 0, rows - 1};
  draw_pick_window(list);
  draw_rows(list, view.top, view.bottom + 1);
  if (has_scroll_bar) move_scroll_thumb(list, 0, view.current);
  draw_current_row(list, view.current, 3);
  show_pointer(true);

  bool done = false, aborted = false;
  while (!done) {
    const PickView before = view;
    PickCommand command = PICK_NOTHING;
    bool pending = false;
    bool mark_changed = false;
    if (mouse_present) {
      const uint16_t buttons = mouse_buttons();
      if (buttons & 2) {
        command = PICK_ABORT;
        pending = true;
      }
      if (buttons & 1) {
        command = click_command(list, view.current, view.top);
        pending = pending || command > 0;
      }
    }
    // A finished click is obeyed at once: the key test may rest until input arrives. Keys
    // typed meanwhile wait for the next pass; a held scroll arrow is paced by the test.
    const bool click_done = pending && !((command == PICK_UP || command == PICK_DOWN) &&
                                         left_button_down());
    if (!click_done && key_waiting()) {
      command = key_command();
      pending = pending || command > 0;
    }

    if (pending) {
      if (is_move(command)) {
        if (step_pick_view(command, list.file_count, rows, view)) beep();
      } else {
        switch (command) {
          case PICK_TOGGLE: {
            PickEntry& entry = list.entries[static_cast<std::size_t>(view.current)];
            entry.mark = entry.mark != 0 ? 0 : colors.mark_fg;
            mark_changed = true;
            break;
          }
          case PICK_HELP:
            show_pointer(false);
            show_help_box();
            select_pick_frame(list);
            show_pointer(true);
            break;
          case PICK_CONTINUE:
            done = true;
            break;
          case PICK_ABORT:
            done = aborted = true;
            break;
          case PICK_BEEP:
            beep();
            break;
          default:  // PICK_MOVED: the click has moved current already
            break;
        }
      }
    }

    if (view.current != before.current || mark_changed) {
      show_pointer(false);
      draw_plain_row(list, before.current, static_cast<int>(3 + before.current - before.top));
      if (view.top != before.top) draw_rows(list, view.top, view.bottom + 1);
      draw_current_row(list, view.current, static_cast<int>(3 + view.current - view.top));
      if (has_scroll_bar) move_scroll_thumb(list, before.current, view.current);
      show_pointer(true);
    }
  }

  show_pointer(false);
  restore_screen(saved.data());
  cursor_normal();
  return !aborted;
}
