// DirPick's list window: a framed list with a highlight bar, marks, a scroll bar, the key
// labels on the bottom border and a help box. The screen library's list pass reads the
// mouse and the keyboard, turns each into a PickCommand through DirPick's own mappers,
// moves the bar by the shared page rules and redraws only what changed.
#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "dirpick/pick.h"
#include "screen/dos.h"
#include "screen/keys.h"
#include "screen/list.h"
#include "screen/modal_box.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

constexpr uint8_t UP_ARROW = 30, DOWN_ARROW = 31, TRACK = 176, THUMB = 254;


// The help box lies at a fixed place whatever the list's position.
constexpr int HELP_LEFT = 8, HELP_TOP = 3, HELP_RIGHT = 72, HELP_BOTTOM = 23;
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
    "   Insert or Space selects/deselects files. Double-left-",
    "   clicking with the mouse also toggles file selection.",
    "",
    "Cont:",
    "   Pressing <F10> or clicking the Cont button will",
    "   terminate and save file selection. Pressing <Esc> or",
    "   clicking the right mouse button or left-clicking the",
    "   Abort button will abandon file selection.",
};

void put_cell(int col, int line, uint8_t ch, uint8_t attr) {
  goto_xy(col, line);
  put_char_attr(ch, attr, 1, 0);
}

void put_string(int col, int line, const std::string& text, uint8_t attr) {
  put_text_at(col, line, text.data(), static_cast<int>(text.size()), attr, 0);
}

uint8_t scroll_attr() { return attr_of(colors().scroll_bg, colors().scroll_fg); }

bool marked(const PickList& list, int32_t index) {
  return list.marks[static_cast<std::size_t>(index)] == colors().mark_fg;
}

void draw_row(const PickList& list, int32_t index, int window_line, uint8_t background,
              uint8_t foreground) {
  uint8_t attr = attr_of(background, marked(list, index) ? colors().mark_fg : foreground);
  // A monochrome display has no mark colour: a mark shows in high intensity, as a
  // monochrome monitor showed it (bold on a terminal).
  if (mono_display() && marked(list, index)) attr |= 0x08;
  put_string(2, window_line, row_text(list.names[static_cast<std::size_t>(index)]), attr);
}

void select_pick_frame(const PickList& list) {
  text_window(list.column + 2, list.line + 1, list.column + list.name_width + 5,
              list.line + list.rows + 3);
}

}  // namespace

void fit_pick_window(PickList& list) {
  const int max_column = SCREEN_COLS - (list.name_width + 7);
  const int max_line = SCREEN_LINES - (list.rows + 4);
  list.column = static_cast<int16_t>(std::clamp<int>(list.column, 1, max_column));
  list.line = static_cast<int16_t>(std::clamp<int>(list.line, 1, max_line));
}

PickCommand map_pick_key(uint16_t key) {
  // A key with a character is told by it, any other by its whole word.
  if (key_char(key) == 0) {
    switch (key) {
      case KEY_F1: return PICK_HELP;
      case KEY_F10: return PICK_CONTINUE;
      case KEY_HOME: return PICK_HOME;
      case KEY_UP: return PICK_UP;
      case KEY_PGUP: return PICK_PAGE_UP;
      case KEY_LEFT:
      case KEY_RIGHT: return PICK_BEEP;
      case KEY_END: return PICK_END;
      case KEY_DOWN: return PICK_DOWN;
      case KEY_PGDN: return PICK_PAGE_DOWN;
      case KEY_INS: return PICK_TOGGLE;
      default: return PICK_NOTHING;
    }
  }
  // Space marks as Ins does, for keyboards without Ins (many laptops', Apple's).
  if (key_char(key) == ' ') return PICK_TOGGLE;
  if (key_char(key) == key_char(KEY_ENTER)) return PICK_BEEP;
  if (key_char(key) == key_char(KEY_ESC)) return PICK_ABORT;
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

int thumb_line(const PickList& list, int32_t index) {
  return scroll_thumb_row(list.file_count, list.rows, index);
}

void draw_pick_window(const PickList& list) {
  const int x = list.column, y = list.line, w = list.name_width;
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(x, y, x + w + 7, y + list.rows + 4);
  put_string(2, 1, "\265" + list.title + "\306\315", window_attr());
  if (list.file_count > list.rows) draw_scroll_bar(list);
  const uint8_t label_attr = attr_of(colors().window_fg, colors().window_bg);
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
  draw_row(list, index, window_line, colors().bar_bg, colors().bar_fg);
}

void draw_plain_row(const PickList& list, int32_t index, int window_line) {
  draw_row(list, index, window_line, colors().window_bg, colors().window_fg);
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

PickClick read_pick_click(const PickList& list, int32_t& current, int32_t top) {
  int col = 1, line = 1;
  read_mouse_cell(col, line);
  const PickClick click = map_pick_click(list, current, top, col, line);
  if (click.wait_release) wait_left_release();
  return click;
}

PickCommand click_command(const PickList& list, int32_t& current, int32_t top) {
  return read_pick_click(list, current, top).command;
}

std::span<const char* const> pick_help_text() { return HELP_TEXT; }

void show_help_box() {
  ModalBox box;
  box.open(HELP_LEFT, HELP_TOP, HELP_RIGHT, HELP_BOTTOM);
  const uint8_t attr = window_attr();
  put_string(2, 1, "\265 Help \306", attr);
  put_string(30, 19, "\265 Press a key to exit help \306", attr);
  int line = 2;
  for (const char* text : HELP_TEXT) {
    std::string cells = text;
    cells.resize(HELP_TEXT_CELLS, ' ');
    put_string(2, line++, cells, attr);
  }
  // The button that closed the box must not reach the list as a press of its own.
  box.wait_key_or_button(BOX_AFTER_RELEASE);
  box.close();
}

namespace {

// The list window's part of the list pass: DirPick's mappers, its marks and its drawing.
class PickListPolicy final : public ListPolicy {
 public:
  explicit PickListPolicy(PickList& list) : ListPolicy(list.file_count, list.rows), list_(list) {}

  bool aborted = false;

  ListInput mouse(uint16_t buttons, ListView& v) override {
    // The right button aborts; a left press at the same time has the last word.
    ListInput input;
    if (buttons & 2) input = ListInput{PICK_ABORT, -1, true};
    if (buttons & 1) {
      const PickClick click = read_pick_click(list_, v.current, v.top);
      // A held scroll arrow is paced by the key test; a finished click is obeyed at once.
      input = ListInput{click.command, -1, click.wait_release || !left_button_down()};
    }
    return input;
  }
  ListInput key() override { return ListInput{key_command(), -1, false}; }
  bool act(const ListInput& input, ListView& v) override {
    switch (input.action) {
      case PICK_TOGGLE: {
        uint8_t& mark = list_.marks[static_cast<std::size_t>(v.current)];
        mark = mark != 0 ? 0 : colors().mark_fg;
        show_pointer(false);
        draw_current_row(list_, v.current, 3 + v.current - v.top);
        show_pointer(true);
        return false;
      }
      case PICK_HELP:
        show_pointer(false);
        show_help_box();
        select_pick_frame(list_);
        show_pointer(true);
        return false;
      case PICK_CONTINUE:
        return true;
      case PICK_ABORT:
        aborted = true;
        return true;
      case PICK_BEEP:
        beep();
        return false;
      default:  // PICK_MOVED: the click has moved the bar already
        return false;
    }
  }
  void hide_mark(const ListView& v) override {
    draw_plain_row(list_, v.current, 3 + v.current - v.top);
  }
  void show_mark(const ListView& v) override {
    draw_current_row(list_, v.current, 3 + v.current - v.top);
  }
  // The row's text starts after one blank.
  void rest_cursor(const ListView& v) override { goto_xy(3, 3 + v.current - v.top); }
  void draw_rows(const ListView& v) override { ::draw_rows(list_, v.top, v.bottom + 1); }
  void move_thumb(int from, int to) override { move_scroll_thumb(list_, from, to); }

 private:
  PickList& list_;
};

}  // namespace

bool run_pick_list(PickList& list) {
  ScreenImage saved{};
  cursor_hidden();
  save_screen(saved);
  fit_pick_window(list);

  ListView view = start_view(0, list.file_count, list.rows);
  draw_pick_window(list);
  draw_rows(list, view.top, view.bottom + 1);
  if (list.file_count > list.rows) move_scroll_thumb(list, 0, view.current);
  draw_current_row(list, view.current, 3);
  show_pointer(true);

  PickListPolicy policy(list);
  while (!list_step(view, policy)) {
  }

  show_pointer(false);
  restore_screen(saved);
  cursor_normal();
  return !policy.aborted;
}
