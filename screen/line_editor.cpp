// The one-line editor.
#include "line_editor.h"
#include "line_editor_detail.h"

#include <algorithm>

#include "dos.h"
#include "keys.h"
#include "platform/text/text.h"
#include "screen.h"

namespace {

// The editor tells an extended key by its scan code and any other by its character.
constexpr int SCAN_F10 = key_scan(KEY_F10), SCAN_UP = key_scan(KEY_UP),
              SCAN_DOWN = key_scan(KEY_DOWN), SCAN_LEFT = key_scan(KEY_LEFT),
              SCAN_RIGHT = key_scan(KEY_RIGHT), SCAN_HOME = key_scan(KEY_HOME),
              SCAN_END = key_scan(KEY_END), SCAN_INS = key_scan(KEY_INS),
              SCAN_DEL = key_scan(KEY_DEL), SCAN_TEXT = key_scan(KEY_TEXT);
constexpr int CHAR_BACKSPACE = key_char(KEY_BACKSPACE), CHAR_ENTER = key_char(KEY_ENTER),
              CHAR_ESC = key_char(KEY_ESC);

void place_cursor(const EditField& f) { goto_xy(f.column + f.index, f.line); }

bool continuation(const EditField& f, int i) {
  return i >= 0 && i < f.width && f.slots[static_cast<std::size_t>(i)].empty();
}
const std::string& slot(const EditField& f, int i) { return f.slots[static_cast<std::size_t>(i)]; }
// Positions the character at i takes: 2 for a wide one.
int slot_width(const EditField& f, int i) { return continuation(f, i + 1) ? 2 : 1; }

// Puts a character (or "" for a right half) at i, and its code page 437 byte in the buffer.
void set_slot(EditField& f, int i, std::string ch) {
  uint8_t byte = '?';
  if (ch.size() == 1) {
    byte = static_cast<uint8_t>(ch[0]);
  } else if (!ch.empty()) {
    const std::string cp437 = to_screen_text(ch);
    if (cp437.size() == 1) byte = static_cast<uint8_t>(cp437[0]);
  }
  f.buffer[i] = static_cast<char>(byte);
  f.slots[static_cast<std::size_t>(i)] = std::move(ch);
}

// Positions from..to in the given attribute: the text, or blanks in hidden mode.
void draw_range(const EditField& f, int from, int to, uint8_t attr) {
  if (continuation(f, from) && from > 0) --from;  // a wide character is drawn from its lead
  for (int i = from; i <= to; ++i) {
    const std::string& ch = slot(f, i);
    if (f.mask == 0 && ch.empty()) continue;
    if (f.mask == 0 && ch.size() > 1) {
      put_utf8_at(f.column + i, f.line, ch, attr, f.column + f.last());
      continue;
    }
    goto_xy(f.column + i, f.line);
    put_char_attr(f.mask != 0 ? ' ' : static_cast<uint8_t>(f.buffer[i]), attr, 1, 0);
  }
}

// The whole field in the given attribute.
void draw_field(const EditField& f, uint8_t attr) { draw_range(f, 0, f.last(), attr); }

bool typeable(int ch, bool numbers_only) {
  if (numbers_only) return ch == '+' || ch == '-' || ch == '.' || (ch >= '0' && ch <= '9');
  // Code page 437's characters from 128 up are typed too (the terminal's é arrives so).
  return ch >= 32 && ch != 127;
}

// A wide character that loses its right half at i shows, and is, a blank.
void break_wide_at(EditField& f, int i) {
  if (continuation(f, i)) set_slot(f, i, " ");
}

// Makes room for n positions at i in insert mode: the characters from i move right, and
// what passes the end falls off (a wide character cut by the end with it).
void open_room(EditField& f, int i, int n) {
  const int last = f.last();
  for (int p = last; p >= i + n; --p) set_slot(f, p, slot(f, p - n));
  if (!continuation(f, last) && slot_width(f, last) == 1 && pc::text::width(slot(f, last)) == 2)
    set_slot(f, last, " ");
}

// Keeps the cursor off a wide character's right half.
void settle_index(EditField& f) {
  if (f.index > f.last()) f.index = f.last();
  if (continuation(f, f.index)) --f.index;
}

// A character that combines with the one before the cursor (a mark, a joiner, a variation
// selector, an invisible one) joins it; true when it did, or when it is refused.
bool join_before(EditField& f, const std::string& ch, int width) {
  if (f.index == 0) return width == 0;  // nothing to join: an invisible one is refused
  int prev = f.index - 1;
  if (continuation(f, prev)) --prev;
  std::string joined = slot(f, prev) + ch;
  if (width != 0 && pc::text::cluster_count(joined) != 1) return false;
  const int old_w = slot_width(f, prev);
  const int new_w = std::max(old_w, pc::text::width(joined));
  if (new_w > old_w) {  // an emoji made wide by its selector takes the next position
    const int room = prev + old_w;
    if (room > f.last()) return true;
    if (f.insert) open_room(f, room, 1);
    else break_wide_at(f, room + 1);
    set_slot(f, room, "");
  }
  set_slot(f, prev, std::move(joined));
  if (f.insert) draw_range(f, prev, f.last(), f.attr);
  else draw_range(f, prev, std::min(f.last(), prev + new_w), f.attr);
  f.index = prev + new_w;
  settle_index(f);
  place_cursor(f);
  return true;
}

// End: just after the last character that is neither blank nor a control character.
void go_to_end(EditField& f) {
  const int last = f.last();
  auto shows = [&f](int p) {
    const std::string& ch = slot(f, p);
    return ch.size() != 1 || (static_cast<uint8_t>(ch[0]) >= 33 && static_cast<uint8_t>(ch[0]) <= 127);
  };
  for (int p = last; p >= 1; --p) {
    if (shows(p)) {
      f.index = p == last ? p : p + 1;
      settle_index(f);
      return;
    }
  }
  // Only position 0 can hold text here; a one-character field has nowhere else to go.
  f.index = (slot(f, 0) == " " || last == 0) ? 0 : 1;
  settle_index(f);
}

}  // namespace

int wait_edit_key(int column, int line, bool& extended) {
  goto_xy(column, line);
  const uint16_t key = read_key();
  extended = key_char(key) == 0;
  return extended ? key_scan(key) : key_char(key);
}

std::string EditField::text() const {
  std::string out;
  for (const std::string& ch : slots) out += ch;
  return out;
}

void step_left(EditField& f) {
  --f.index;
  settle_index(f);
  place_cursor(f);
}

void step_right(EditField& f) {
  const int next = f.index + slot_width(f, f.index);
  if (next <= f.last()) f.index = next;
  place_cursor(f);
}

void delete_char_at(EditField& f, int index) {
  const int last = f.last();
  const int n = std::min(slot_width(f, index), last - index + 1);
  for (int i = index; i + n <= last; ++i) set_slot(f, i, slot(f, i + n));
  for (int i = last - n + 1; i <= last; ++i) set_slot(f, i, " ");
  draw_range(f, index, last, f.attr);
  goto_xy(f.column + index, f.line);
}

void type_text(EditField& f, const std::string& ch) {
  const int width = pc::text::width(ch);
  if (join_before(f, ch, width)) return;
  const int last = f.last();
  const int n = width == 2 ? 2 : 1;
  if (f.index + n - 1 > last) return;  // a wide character that does not fit is refused
  if (f.insert) {
    open_room(f, f.index, n);
  } else {
    break_wide_at(f, f.index + n);
  }
  set_slot(f, f.index, ch);
  if (n == 2) set_slot(f, f.index + 1, "");
  if (f.insert) {
    draw_field(f, f.attr);
  } else {
    draw_range(f, f.index, std::min(last, f.index + n), f.attr);
  }
  if (f.mask != 0) {
    for (int i = f.index; i < f.index + n; ++i) {
      goto_xy(f.column + i, f.line);
      put_char_attr(f.mask, f.attr, 1, 0);
    }
  }
  // In a full field the cursor stays on the last position: the next character replaces
  // the last one.
  f.index += n;
  settle_index(f);
  place_cursor(f);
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
  f.slots.assign(static_cast<std::size_t>(width), std::string());
  for (int i = 0; i < width; ++i) {
    const auto byte = static_cast<uint8_t>(buffer[i]);
    f.slots[static_cast<std::size_t>(i)] = byte < 0x80 ? std::string(1, static_cast<char>(byte))
                                                       : from_screen_text(std::string(1, static_cast<char>(byte)));
  }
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
      case SCAN_TEXT:
        if (!numbers_only) type_text(f, key_text());
        return false;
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
      if (typeable(key, numbers_only))
        type_text(f, key < 0x80 ? std::string(1, static_cast<char>(key))
                                : from_screen_text(std::string(1, static_cast<char>(key))));
      return false;
  }
}

void end_edit(EditField& f) {
  f.buffer[f.width] = '\0';
  draw_field(f, attr_of(EDIT_DONE_BG, EDIT_DONE_FG));
}

void edit_line(char* buffer, int width, int column, int line, uint16_t& result,
               bool numbers_only, uint8_t mask, std::string* typed) {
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
  if (typed != nullptr) *typed = f.text();
}
