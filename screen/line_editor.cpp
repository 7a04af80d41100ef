// The one-line editor.
#include "line_editor.h"
#include "line_editor_detail.h"

#include "keys.h"
#include "screen.h"

namespace {

// The editor tells an extended key by its scan code and any other by its character.
constexpr int SCAN_F10 = key_scan(KEY_F10), SCAN_UP = key_scan(KEY_UP),
              SCAN_DOWN = key_scan(KEY_DOWN), SCAN_LEFT = key_scan(KEY_LEFT),
              SCAN_RIGHT = key_scan(KEY_RIGHT), SCAN_HOME = key_scan(KEY_HOME),
              SCAN_END = key_scan(KEY_END), SCAN_INS = key_scan(KEY_INS),
              SCAN_DEL = key_scan(KEY_DEL);
constexpr int CHAR_BACKSPACE = key_char(KEY_BACKSPACE), CHAR_ENTER = key_char(KEY_ENTER),
              CHAR_ESC = key_char(KEY_ESC);

void place_cursor(const EditField& f) { goto_xy(f.column + f.index, f.line); }

// The whole field in the given attribute: the text, or blanks in hidden mode.
void draw_field(const EditField& f, uint8_t attr) {
  for (int i = 0; i < f.width; ++i) {
    goto_xy(f.column + i, f.line);
    put_char_attr(f.mask != 0 ? ' ' : static_cast<uint8_t>(f.buffer[i]), attr, 1, 0);
  }
}

bool typeable(int ch, bool numbers_only) {
  if (numbers_only) return ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
  return ch >= 32 && ch <= 126;
}

void type_char(EditField& f, char c) {
  const int last = f.last();
  if (f.insert && f.index < last) {
    // The character at the last position falls off the end.
    for (int i = last; i > f.index; --i) f.buffer[i] = f.buffer[i - 1];
    draw_field(f, f.attr);
    place_cursor(f);
  }
  put_char_attr(f.mask != 0 ? f.mask : static_cast<uint8_t>(c), f.attr, 1, 0);
  f.buffer[f.index] = c;
  // In a full field the cursor stays on the last position: the next character replaces
  // the last one.
  if (++f.index > last) f.index = last;
}

// End: just after the last character that is neither blank nor a control character.
void go_to_end(EditField& f) {
  const int last = f.last();
  for (int p = last; p >= 1; --p) {
    const auto code = static_cast<uint8_t>(f.buffer[p]);
    if (code >= 33 && code <= 127) {
      f.index = p == last ? p : p + 1;
      return;
    }
  }
  // Only position 0 can hold text here; a one-character field has nowhere else to go.
  f.index = (f.buffer[0] == ' ' || last == 0) ? 0 : 1;
}

}  // namespace

int wait_edit_key(int column, int line, bool& extended) {
  goto_xy(column, line);
  const uint16_t key = read_key();
  extended = key_char(key) == 0;
  return extended ? key_scan(key) : key_char(key);
}

void step_left(EditField& f) {
  --f.index;
  place_cursor(f);
}

void step_right(EditField& f) {
  ++f.index;
  place_cursor(f);
}

void delete_char_at(EditField& f, int index) {
  const int last = f.last();
  for (int i = index; i < last; ++i) f.buffer[i] = f.buffer[i + 1];
  f.buffer[last] = ' ';
  for (int i = index; i <= last; ++i) {
    goto_xy(f.column + i, f.line);
    put_char_attr(f.mask != 0 ? ' ' : static_cast<uint8_t>(f.buffer[i]), f.attr, 1, 0);
  }
  goto_xy(f.column + index, f.line);
}

void delete_char_before(EditField& f) {
  step_left(f);
  delete_char_at(f, f.index);
}

void start_edit(EditField& f, char* buffer, int width, int column, int line, uint8_t mask) {
  f = EditField{};
  f.buffer = buffer;
  f.width = width;
  f.column = column;
  f.line = line;
  f.mask = mask;
  f.attr = attr_of(EDIT_FIELD_BG, EDIT_FIELD_FG);
  draw_field(f, f.attr);
}

bool apply_edit_key(EditField& f, int key, bool extended, bool numbers_only, uint16_t& result) {
  place_cursor(f);  // a typed character is drawn at the cursor
  if (extended) {
    bool done = false;
    switch (key) {
      case SCAN_F10:
      case SCAN_UP:
      case SCAN_DOWN: done = true; break;
      case SCAN_LEFT: if (f.index > 0) step_left(f); break;
      case SCAN_RIGHT: if (f.index < f.last()) step_right(f); break;
      case SCAN_HOME: f.index = 0; break;
      case SCAN_END: go_to_end(f); break;
      case SCAN_INS:
        f.insert = !f.insert;
        if (f.insert) cursor_insert();
        else cursor_overtype();
        break;
      case SCAN_DEL: delete_char_at(f, f.index); break;
      default: break;
    }
    result = static_cast<uint16_t>(key);
    return done;
  }
  switch (key) {
    case CHAR_ENTER: return true;
    case CHAR_ESC: result = CHAR_ESC; return true;
    case CHAR_BACKSPACE:
      if (f.index > 0) delete_char_before(f);
      return false;
    default:
      if (typeable(key, numbers_only)) type_char(f, static_cast<char>(key));
      return false;
  }
}

void end_edit(EditField& f) {
  f.buffer[f.width] = '\0';
  draw_field(f, attr_of(EDIT_DONE_BG, EDIT_DONE_FG));
}

void edit_line(char* buffer, int width, int column, int line, uint16_t& result,
               bool numbers_only, uint8_t mask) {
  if (width < 1) {
    if (width == 0) buffer[0] = '\0';
    return;
  }
  EditField f;
  start_edit(f, buffer, width, column, line, mask);
  for (bool done = false; !done;) {
    bool extended = false;
    const int key = wait_edit_key(f.column + f.index, f.line, extended);
    done = apply_edit_key(f, key, extended, numbers_only, result);
  }
  end_edit(f);
}
