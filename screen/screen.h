// The screen primitives every interactive program shares: the monochrome test, the colour
// scheme, attribute bytes, cursor shapes, characters written with an attribute, keys, text
// at a window position, whole-screen copies and the start state put back at exit. Also
// the console layer's text window, colours and output, as the programs call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/pc/text_screen.h"
#include "settings.h"

// The text screen's size and image (cells line by line, character then attribute).
using pc::SCREEN_COLS;
using pc::SCREEN_LINES;
using pc::ScreenImage;
using pc::SCREEN_FILE_BYTES;

// PELMORA_COLORS='window_bg=1 window_fg=15 ...': members of the scheme by name, colours
// 0 to 15, blank-separated. The entries are read once, before the display opens, and a
// bad one is reported on standard error (after the program's name) and left out; the
// rest are put over the scheme when the display's kind is known (the frame, after
// detect_mono) and again over the monochrome members (use_mono_colors). On a monochrome display set_fg's rule
// still decides every foreground.
void read_color_settings();
void apply_color_settings(ColorScheme& scheme);
// The entries of settings put into scheme; the number of bad ones, each described on a
// line of complaints.
int set_colors_from(const char* settings, ColorScheme& scheme, std::string* complaints);

// The console state captured at start and put back at exit.
struct StartState {
  uint8_t left = 1, top = 1, right = SCREEN_COLS, bottom = SCREEN_LINES;  // screen coordinates
  uint8_t attribute = 0x07;
  uint8_t video_mode = 3;
  uint8_t cursor_x = 1, cursor_y = 1;  // screen coordinates
};

// True for a monochrome text mode; the frame keeps the answer in the settings' mono.
bool detect_mono();
// The monochrome members of the settings' scheme, hot keys as their options say, with the
// user's colours put over them again.
void use_mono_colors(ScreenSettings& settings);
void capture_start_state(StartState& state);
// Puts back the start mode (only when it changed, so the screen stays), the start
// attribute and the cursor's start place, with the whole screen as the text window.
void restore_start_state(const StartState& state);

void cursor_normal();
void cursor_hidden();
void cursor_insert();
void cursor_overtype();

void set_fg(uint8_t color, uint8_t& attr);
void set_bg(uint8_t color, uint8_t& attr);
void make_attr(uint8_t background, uint8_t foreground, uint8_t& attr);
// The same as a value, built from a fresh byte; window_attr is the windows' own pair.
uint8_t attr_of(uint8_t background, uint8_t foreground);
uint8_t window_attr();

// Writes ch with attr count times at the cursor; the cursor does not move.
void put_char_attr(uint8_t ch, uint8_t attr, uint16_t count, uint8_t page);
// Waits for a key: scan code in the low byte, ASCII code in the high byte.
uint16_t read_key();
bool alt_key_down();
// Writes length characters of text from window position (col, line), one cell each.
void put_text_at(int col, int line, const char* text, int length, uint8_t attr, uint8_t page);
// Writes UTF-8 text from window position (col, line) up to window column right, counting
// cells: a wide character takes two, one that would cross right leaves a blank there.
// Returns the window column after the last cell written. The cursor does not move.
int put_utf8_at(int col, int line, std::string_view text, uint8_t attr, int right);
// The character the key read_key returned last typed where code page 437 lacks it
// (KEY_TEXT), UTF-8; empty after any other key.
const std::string& key_text();
// A cell as the screen holds it: a code page 437 character and its attribute.
struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const ScreenCell&) const = default;
};
static_assert(sizeof(ScreenCell) == 2, "a cell is laid out as in a screen image");
// Brings count cells from (col, line), window coordinates, up to date: a cell the screen
// already shows is left alone, a changed one is written as put_char_attr writes at the
// cursor, so the cursor stays on the last cell that changed. Whether any did. The screen
// is the one record of what is shown: a caller that redraws a row keeps no copy of it.
bool update_cells_at(int col, int line, const ScreenCell* cells, int count);
void save_screen(ScreenImage& image);
void restore_screen(const ScreenImage& image);

// The console layer.
struct ConsoleInfo {
  int win_left, win_top, win_right, win_bottom;  // screen coordinates
  uint8_t attribute;
  int video_mode;
  int cur_x, cur_y;  // relative to the window
};
void text_window(int left, int top, int right, int bottom);  // screen coordinates
void clear_window();
void text_color(int color);
void text_background(int color);
void text_attr(uint8_t attr);
void get_console_info(ConsoleInfo& info);
int video_mode();
void set_video_mode(int mode);
void goto_xy(int col, int line);  // window coordinates; outside the window: ignored
int where_x();
int where_y();
// Direct console output at the cursor ("\n" down a line, "\r" to column 1), wrapping and
// scrolling inside the text window, in the console attribute.
void console_write(const char* text, std::size_t length);
int console_printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies a rectangle (screen coordinates) out to memory and back, 2 bytes a cell.
bool copy_screen_rect(int left, int top, int right, int bottom, void* dest);
bool paste_screen_rect(int left, int top, int right, int bottom, const void* src);
