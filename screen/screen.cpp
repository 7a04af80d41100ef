// Screen primitives on the platform's display model.
#include "screen.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "platform/pc/pc.h"

// Puts a thin layer over the platform's console and keyboard calls, adding colour rules,
// coordinate conversion and the saving of start state. Attribute bytes are built from a background
// and a foreground, with a separate rule for monochrome displays taken from the settings in force.
// Most drawing takes window coordinates and moves the cursor cell by cell, while rectangles and
// whole-screen copies use screen coordinates. The start state must be captured before anything
// changes the mode, window or attribute, since the restore relies on those values.
bool detect_mono() {
  pc::TextInfo info{};
  pc::con_get_info(info);
  return info.video_mode == pc::MODE_BW80 || info.video_mode == pc::MODE_MONO;
}

void use_mono_colors(ScreenSettings& settings) {
  ColorScheme& scheme = settings.colors;
  scheme.top_bg = 7;
  scheme.top_fg = 0;
  scheme.window_bg = 7;
  scheme.window_fg = 0;
  scheme.shadow_bg = 0;
  scheme.bar_bg = 0;
  scheme.bar_fg = 7;
  scheme.hot_key_fg = settings.options.mono_hot_key_fg;
  apply_color_settings(scheme);
}

void capture_start_state(StartState& state) {
  ConsoleInfo info{};
  get_console_info(info);
  state.left = static_cast<uint8_t>(info.win_left);
  state.top = static_cast<uint8_t>(info.win_top);
  state.right = static_cast<uint8_t>(info.win_right);
  state.bottom = static_cast<uint8_t>(info.win_bottom);
  state.attribute = info.attribute;
  state.video_mode = static_cast<uint8_t>(info.video_mode);
  // The console reports the cursor relative to its window, and both count from 1: a window
  // starting at column 11 with the cursor in its column 5 gives 11 + 5 - 1 = 15.
  state.cursor_x = static_cast<uint8_t>(info.win_left + info.cur_x - 1);
  state.cursor_y = static_cast<uint8_t>(info.win_top + info.cur_y - 1);
}

void restore_start_state(const StartState& state) {
  // Setting the mode clears the screen, so only a different mode is set; either way the
  // window becomes the whole screen (not the start window) and the attribute the normal one.
  if (video_mode() != state.video_mode) {
    set_video_mode(state.video_mode);
  } else {
    pc::TextInfo info{};
    pc::con_get_info(info);
    text_window(1, 1, SCREEN_COLS, SCREEN_LINES);
    text_attr(info.normal_attr);
  }
  text_attr(state.attribute);
  // The saved place is in screen coordinates but goto_xy takes window ones. The two agree only
  // because the window has by now become the whole screen.
  goto_xy(state.cursor_x, state.cursor_y);
}

void cursor_normal() {
  uint16_t shape = pc::CURSOR_UNDERLINE;
  // A colour display keeps the plain underline. So does a monochrome display in MODE_BW80, unless
  // the program's option asks for the monochrome shape.
  if (mono_display()) {
    if (screen_settings().options.mono_underline_cursor || video_mode() == pc::MODE_MONO)
      shape = pc::CURSOR_MONO_UNDERLINE;
  }
  pc::bios_set_cursor_shape(shape);
}
void cursor_hidden() { pc::bios_set_cursor_shape(pc::CURSOR_HIDDEN); }
void cursor_insert() { pc::bios_set_cursor_shape(pc::CURSOR_BLOCK); }
void cursor_overtype() { pc::bios_set_cursor_shape(pc::CURSOR_UNDERLINE); }

void set_bg(uint8_t color, uint8_t& attr) {
  // The low four bits, the foreground, survive: colour 1 put into 0x07 gives 0x17.
  attr = static_cast<uint8_t>((attr & 0x0F) | ((color & 0x0F) << 4));
}

// On a monochrome display the colour passed is ignored and the foreground follows from the
// background already in attr, which must therefore be set first. The test leaves out bit 7, so
// background 8 counts as black and gets foreground 7.
void set_fg(uint8_t color, uint8_t& attr) {
  if (!mono_display()) {
    attr = static_cast<uint8_t>((attr & 0xF0) | (color & 0x0F));
    return;
  }
  // A monochrome adapter shows black on a lit background or grey on black, nothing else.
  const uint8_t fg = (attr & 0x70) != 0 ? 0 : 7;
  attr = static_cast<uint8_t>((attr & 0xF0) | fg);
}

void make_attr(uint8_t background, uint8_t foreground, uint8_t& attr) {
  // The order matters on a monochrome display. From attr 0 with background 7, this gives 0x70 and
  // then foreground 0, black on grey; the other way round set_fg would see a black background,
  // choose 7, and the result would be 0x77, grey on grey.
  set_bg(background, attr);
  set_fg(foreground, attr);
}

uint8_t attr_of(uint8_t background, uint8_t foreground) {
  uint8_t attr = 0;
  make_attr(background, foreground, attr);
  return attr;
}

uint8_t window_attr() { return attr_of(colors().window_bg, colors().window_fg); }

void put_char_attr(uint8_t ch, uint8_t attr, uint16_t count, uint8_t page) {
  pc::bios_write_char_attr(ch, attr, count, page);
}

uint16_t read_key() { return pc::bios_read_key(); }

bool alt_key_down() { return (pc::bios_shift_state() & pc::SHIFT_ALT) != 0; }

void put_text_at(int col, int line, const char* text, int length, uint8_t attr, uint8_t page) {
  for (int i = 0; i < length; ++i) {
    // Writing a character leaves the cursor where it is, so each cell needs its own move. The
    // cursor ends on the last character, and a length of 0 or less moves nothing.
    goto_xy(col + i, line);
    put_char_attr(static_cast<uint8_t>(text[i]), attr, 1, page);
  }
}

int put_utf8_at(int col, int line, std::string_view text, uint8_t attr, int right) {
  pc::TextInfo info{};
  pc::con_get_info(info);
  // pc::put_text works in screen columns. With a window starting at column 3, dx is 2: window
  // column 5 is sent as 7, and the returned column has 2 taken off again.
  const int dx = info.win_left - 1, dy = info.win_top - 1;
  return pc::put_text(col + dx, line + dy, text, attr, right + dx) - dx;
}

const std::string& key_text() { return pc::key_text(); }

bool update_cells_at(int col, int line, const ScreenCell* cells, int count) {
  if (count <= 0) return false;
  pc::TextInfo info{};
  pc::con_get_info(info);
  const int left = info.win_left + col - 1, top = info.win_top + line - 1;
  // Holds one screen row at most. The count is tested before the copy is tried, so a longer run
  // never writes past the array and is instead drawn without comparison.
  ScreenCell shown[SCREEN_COLS];
  // A row that does not lie on the screen has nothing to compare with: every cell is
  // written, and the console places (or ignores) each as it would.
  const bool known = count <= SCREEN_COLS && pc::con_copy_out(left, top, left + count - 1, top, shown);
  bool changed = false;
  for (int i = 0; i < count; ++i) {
    // The order of this test keeps shown from being read when the copy was not made or failed, as
    // its cells would then not be the screen's.
    if (known && shown[i] == cells[i]) continue;
    goto_xy(col + i, line);
    put_char_attr(cells[i].ch, cells[i].attr, 1, 0);
    changed = true;
  }
  return changed;
}

void save_screen(ScreenImage& image) {
  // Both parts of the image are passed, the cell bytes and text, and restore_screen hands both
  // back. The rectangle copies further down pass cell bytes alone.
  pc::con_copy_out(1, 1, SCREEN_COLS, SCREEN_LINES, image.data(), image.text.data());
}

void restore_screen(const ScreenImage& image) {
  pc::con_copy_in(1, 1, SCREEN_COLS, SCREEN_LINES, image.data(), image.text.data());
}

// ---- console layer ----------------------------------------------------------------------

void text_window(int left, int top, int right, int bottom) { pc::con_set_window(left, top, right, bottom); }
void clear_window() { pc::con_clear_window(); }
void text_color(int color) { pc::con_set_text_color(color); }
void text_background(int color) { pc::con_set_text_background(color); }
void text_attr(uint8_t attr) { pc::con_set_text_attr(attr); }

void get_console_info(ConsoleInfo& out) {
  pc::TextInfo info{};
  pc::con_get_info(info);
  out.win_left = info.win_left;
  out.win_top = info.win_top;
  out.win_right = info.win_right;
  out.win_bottom = info.win_bottom;
  out.attribute = info.attribute;
  out.video_mode = info.video_mode;
  out.cur_x = info.cur_x;
  out.cur_y = info.cur_y;
}

int video_mode() {
  pc::TextInfo info{};
  pc::con_get_info(info);
  return info.video_mode;
}

void set_video_mode(int mode) { pc::con_set_mode(mode); }
void goto_xy(int col, int line) { pc::con_goto(col, line); }
int where_x() { return pc::con_where_x(); }
int where_y() { return pc::con_where_y(); }
void console_write(const char* text, std::size_t length) { pc::con_write(text, length); }

int console_printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // The result is held in n so that va_end runs before the function returns.
  const int n = pc::con_vprintf(format, args);
  va_end(args);
  return n;
}

bool copy_screen_rect(int left, int top, int right, int bottom, void* dest) {
  return pc::con_copy_out(left, top, right, bottom, dest);
}

bool paste_screen_rect(int left, int top, int right, int bottom, const void* src) {
  return pc::con_copy_in(left, top, right, bottom, src);
}
