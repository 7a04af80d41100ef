// The PC as the kit's programs see it: the text display with its console layer, the
// BIOS video and keyboard services, the mouse driver and the DOS services.
//
// The layer owns one model of the machine (80 x 25 cells of code page 437 character and
// attribute, the console state, the keyboard buffer, the mouse driver state). Every
// drawing operation writes into the model; a display backend (the real terminal, or the
// headless display driven by a key script) shows the model and feeds it input.
//
// Only screen/ includes this header. The programs use screen/.
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <cstddef>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>

#include "../system/files.h"
#include "../system/messages.h"
#include "text_screen.h"

namespace pc {


// Video modes.
constexpr int MODE_BW80 = 2;
constexpr int MODE_CO80 = 3;
constexpr int MODE_MONO = 7;

// ---------------------------------------------------------------------------------------
// The display
// ---------------------------------------------------------------------------------------

// Opens the display chosen by the environment (PELMORA_DISPLAY=headless, else the
// controlling terminal). Idempotent. When no display can be had it writes a one-line
// message on standard error (none when quiet) and returns false; the caller ends with a
// non-zero code. A program that uses no mouse passes mouse false: no driver answers and
// the terminal's mouse reporting is never switched on.
bool open_display(bool quiet = false, bool mouse = true);
bool display_is_open();

// Sends what changed in the model to the display now (the backends also do this by
// themselves before they wait for input and at exit).
void present();

// Gives the display back (terminal modes, cursor, colours) and writes the headless
// end photograph. Registered to run at exit; safe to call more than once.
void close_display();

// Ends the program with the low 8 bits of code, after close_display.
[[noreturn]] void exit_program(int code);

// ---------------------------------------------------------------------------------------
// The console layer (the C run time's text console)
// ---------------------------------------------------------------------------------------

struct TextInfo {
  uint8_t win_left, win_top, win_right, win_bottom;  // screen coordinates, from 1
  uint8_t attribute;                                 // current text attribute
  uint8_t normal_attr;                               // attribute at start-up
  uint8_t video_mode;
  uint8_t screen_height, screen_width;
  uint8_t cur_x, cur_y;                              // cursor, relative to the window
};

// Sets the text window (screen coordinates). A rectangle that does not lie on the
// screen, or whose edges are in the wrong order, is refused: the window stays.
void con_set_window(int left, int top, int right, int bottom);
// Clears the text window to blanks in the current attribute; cursor to its top left.
void con_clear_window();
void con_set_text_color(int color);       // bits 0-3 (and blink bit 7 from color bit 4)
void con_set_text_background(int color);  // bits 4-6
void con_set_text_attr(uint8_t attr);
void con_get_info(TextInfo& info);
// Sets the video mode: resets the window to the whole screen and the attribute to the
// normal one and clears the screen, as setting a mode on the PC does; callers that must
// not clear the screen compare with the current mode first.
void con_set_mode(int mode);
// Copies a screen rectangle (screen coordinates) to memory as character/attribute pairs,
// line by line, and back. A rectangle off the screen is refused (returns false). With
// text, each cell's text mark goes along (ScreenImage::text); without it, a cell put back
// with the character it holds keeps its text (a shadow changes only attributes) and any
// other takes the byte alone.
bool con_copy_out(int left, int top, int right, int bottom, void* dest, uint16_t* text = nullptr);
bool con_copy_in(int left, int top, int right, int bottom, const void* src,
                 const uint16_t* text = nullptr);
// Writes UTF-8 text cluster by cluster (text/text.h) in attr from screen cell (col, line)
// on, up to screen column right: a wide character takes two cells, and one that would
// cross right leaves a blank cell there instead; a character that shows nothing takes no
// cell. The cursor does not move. Returns the column after the last cell written.
int put_text(int col, int line, std::string_view utf8, uint8_t attr, int right);
// Moves the cursor to (col, line) relative to the text window; a position outside the
// window is ignored.
void con_goto(int col, int line);
int con_where_x();  // cursor column relative to the window
int con_where_y();  // cursor line relative to the window
// Direct console output at the cursor in the current attribute: wraps at the window's
// right edge and scrolls the window at its bottom; "\n" moves down one line (column
// unchanged), "\r" to column 1, "\a" rings the bell, "\b" moves one left.
void con_write(const char* text, std::size_t length);
int con_vprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

// ---------------------------------------------------------------------------------------
// BIOS video (interrupt 10h)
// ---------------------------------------------------------------------------------------

// Function 01h: start scan line in the high byte, end line in the low byte; bit 5 of the
// start line (0x2000) hides the cursor.
void bios_set_cursor_shape(uint16_t shape);
uint16_t bios_cursor_shape();
// Function 09h: writes ch with attr count times from the cursor (screen cell order),
// without moving the cursor. Page is always 0 on this machine.
void bios_write_char_attr(uint8_t ch, uint8_t attr, uint16_t count, uint8_t page);

// ---------------------------------------------------------------------------------------
// Keyboard (interrupt 16h and DOS function 0Bh)
// ---------------------------------------------------------------------------------------

// True when a key is waiting. May block while nothing is pending: until input arrives,
// until the next whole second of the clock, or, while a mouse button is held, for a
// short repeat interval. In the headless display it advances the key script.
bool key_waiting();
// Function 00h: waits for a key and returns its key word (keys.h): the scan code in the
// low byte, the character in the high byte (0 for an extended key). The PC's BIOS had
// the two the other way round; here every layer has the one order read_key gives.
uint16_t bios_read_key();
// The character the key bios_read_key returned last typed, as UTF-8, when it is KEY_TEXT
// (keys.h); empty after any other key.
const std::string& key_text();
// True when a key is in the keyboard buffer now; never waits.
bool key_in_buffer();
// Function 01h as a program busy with other work calls it: takes the keys typed so far
// (waiting at most out a key whose bytes have begun to come) and tells the first one's
// key word, which stays in the buffer; false when none is waiting. The headless display
// gives none: its script is taken only as the program waits for input.
bool bios_peek_typed_key(uint16_t& word);
// For a program that waits for its data and its user at once (a gauge fed through a
// pipe): waits until a key or a mouse event comes or fd has something to read (data, its
// end, an error), and returns whether fd is ready. Nothing else wakes it: no clock, and no
// PELMORA_TIMEOUT, which is for a program that waits for its user alone. The headless
// display takes no script token while fd is ready; otherwise it takes one, and once the
// script is used up it waits for fd alone (the data decides when the program ends).
bool wait_input_or_stream(int fd);
// Function 02h: the shift state; bit 3 (0x08) is Alt, held for an Alt-letter key until
// the next key is read.
constexpr uint8_t SHIFT_ALT = 0x08;
uint8_t bios_shift_state();

// Scan codes the kit uses.
namespace scan {
constexpr uint8_t F1 = 0x3B, F2 = 0x3C, F3 = 0x3D, F4 = 0x3E, F5 = 0x3F, F6 = 0x40,
                  F7 = 0x41, F8 = 0x42, F9 = 0x43, F10 = 0x44;
constexpr uint8_t HOME = 0x47, UP = 0x48, PGUP = 0x49, LEFT = 0x4B, RIGHT = 0x4D,
                  END = 0x4F, DOWN = 0x50, PGDN = 0x51, INS = 0x52, DEL = 0x53;
// The scan code of the US keyboard's key that types a printable ASCII character (a
// shifted character shares its key's code); 0 for any other byte. Both displays take a
// typed character's key from it.
uint8_t of_char(uint8_t ch);
// The scan code of a letter key ('A'..'Z', either case), as Alt with the letter reports
// it; 0 for anything else.
uint8_t of_letter(char letter);
}  // namespace scan

// ---------------------------------------------------------------------------------------
// Mouse driver (interrupt 33h): functions 0, 1, 2, 3, 4, 7, 8 and 11
// ---------------------------------------------------------------------------------------

struct MouseRegs {
  uint16_t ax, bx, cx, dx, si, di;
};
// Calls the driver with the registers; the answer comes back in them. Without a driver
// (PELMORA_MOUSE=0, or a terminal that reports no mouse) function 0 answers AX = 0 and
// every other function leaves the registers as they were.
void mouse_interrupt(MouseRegs& regs);

// ---------------------------------------------------------------------------------------
// DOS and run-time services
// ---------------------------------------------------------------------------------------

// The bell: BEL on standard output.
void beep();

// Text: what reaches the screen from files, arguments and the environment is UTF-8 on
// Linux and is decoded to code page 437 here (a character the code page lacks becomes
// "?", bytes that are not valid UTF-8 are taken as code page 437 as they stand).
std::string utf8_to_cp437(const std::string& text);
std::string cp437_to_utf8(const std::string& text);
// The Unicode code point of a code page 437 byte (control range as the PC's glyphs).
char32_t cp437_to_unicode(uint8_t ch);
// The code page 437 byte of a code point (the ordinary character first, a control
// glyph only where none claims it); -1 when the code page has none.
int unicode_to_cp437(char32_t cp);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t cp);

// Environment lookup; nullptr when the variable is not set.
const char* get_env(const char* name);
// The search along PATH (":" separated) for a file name without wildcards: the name as
// given first when it exists, then each directory of PATH in order. False when none.
bool search_path(const char* name, std::string& found);

// Runs a program and waits for it, without a shell: name as given, then with ".COM",
// then ".EXE" when it has no extension, relative to the current directory, no PATH
// search, an executable regular file only. One argument. The terminal is handed to it in
// its normal mode and taken back, and the screen redrawn, when it ends. Returns the
// program's exit code, or -1 when it could not be started.
int run_program(const char* name, const char* argument);

// Local time (PELMORA_TIME and the script's ticks in the headless display).
std::tm local_time();

// DOS version: major in the low byte, minor in the high byte. 5.0 unless
// PELMORA_DOS_VERSION=MAJOR.MINOR says otherwise ("3.20", "3.3" is 3.30 as DOS counts).
uint16_t dos_version();

// The command interpreter's environment block (AskVar). A program cannot change its
// parent shell's environment on Linux, so the block stands in for it: it starts as the
// environment the program inherited, NAME=VALUE strings each closed by a 0 byte and the
// list by one more, in env_block_capacity() bytes (PELMORA_ENV_SIZE exactly; by default
// what the inherited environment takes and 32 KiB more, so a real shell's environment
// never runs short by accident). Programs edit it in place; publish_env_block then hands
// the change to the shell. nullptr when there is no block to find: the inherited
// environment does not fit into the capacity PELMORA_ENV_SIZE gives (a block cut short
// would not stand for the shell's environment).
uint8_t* env_block();
std::size_t env_block_capacity();
// Writes what changed in the block since the start as shell code for eval: a set
// variable as export NAME='VALUE', a removed one as unset NAME, quoted so that no value
// can run as a command. The export runs only when the shell keeps the name's value as
// text (no number variable, nothing read-only or special), else a message and false. A name that is no shell name cannot be handed over: it is left
// out with a message on standard error. False when the output could not be written.
bool publish_env_block(std::FILE* out);
// The same, as text (for tests and callers that write it themselves).
std::string env_block_changes(std::string* refused = nullptr);

}  // namespace pc
