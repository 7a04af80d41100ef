// Inside the platform: the machine model the backends show and feed, and the interface
// a display backend implements. Not for screen/ or the programs.
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <array>
#include <chrono>
#include <cstdint>
#include <ctime>
#include <deque>
#include <memory>
#include <string>
#include <string_view>

#include "../system/idle_timeout.h"
#include "pc.h"

namespace pc {

// A cell: its code page 437 character and attribute, and, for a character the code page
// lacks, its text: the cluster's number in the text pool (cluster_text) shifted left by
// two, the low bits marking the lead cell of a wide character or its continuation. Four
// bytes, compared as one word by the renderer's diff.
struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  uint16_t text = 0;
  bool operator==(const Cell&) const = default;
};
constexpr uint16_t TEXT_WIDE_LEAD = 1, TEXT_WIDE_CONT = 2;
inline uint16_t cluster_number(const Cell& c) { return static_cast<uint16_t>(c.text >> 2); }
inline bool wide_lead(const Cell& c) { return (c.text & 3) == TEXT_WIDE_LEAD; }
inline bool wide_cont(const Cell& c) { return (c.text & 3) == TEXT_WIDE_CONT; }
// The lead at cells[i] has its continuation after it (the two were written together and
// neither was overwritten since): only then is the wide character shown; a half left
// alone shows a blank.
inline bool wide_whole(const Cell& lead, const Cell& next) {
  return wide_lead(lead) && wide_cont(next) && cluster_number(lead) == cluster_number(next);
}

// The text pool: each cluster the cells hold, once, numbered from 1 for the run. 0 when
// the pool is full (the cell then shows its code page 437 byte). An uncertain cluster is
// one terminals disagree on the width of (text::Cluster::uncertain).
uint16_t intern_cluster(std::string_view shown, bool uncertain = false);
const std::string& cluster_text(uint16_t number);
bool cluster_uncertain(uint16_t number);
// What the cell shows, as UTF-8: its cluster, or its code page 437 glyph.
void append_cell_text(std::string& out, const Cell& c);

using CellGrid = std::array<Cell, SCREEN_CELLS>;

struct KeyEvent {
  uint16_t word;  // the key word (keys.h)
  bool alt;       // typed with Alt held
  std::string text = {};  // KEY_TEXT: the character, UTF-8
};

struct MouseState {
  bool present = false;   // a driver answers
  int x = 0, y = 0;       // pixels: column (C-1)*8, line (L-1)*8
  uint16_t buttons = 0;   // bit 0 left, bit 1 right
  int show_count = -1;    // the driver's counter: the pointer is visible at 0
  int min_x = 0, max_x = 639, min_y = 0, max_y = 199;
  int motion_x = 0, motion_y = 0;  // mickeys since the last read of the counters
};

// The model of the PC. One per process.
struct Machine {
  CellGrid cells{};
  TextInfo con{};
  uint16_t cursor_shape = CURSOR_UNDERLINE;
  int cursor_col = 1, cursor_line = 1;  // screen coordinates
  std::deque<KeyEvent> keys;            // the keyboard buffer, oldest first
  std::string last_key_text;            // the text of the key read last (key_text)
  uint8_t shift = 0;                    // BIOS shift flags
  MouseState mouse;
  // Set by every operation that draws (anything but console text output); until then a
  // terminal can show console text inline, where its own cursor stands.
  bool drawn = false;
  int held_reads = 0;  // mouse reads in a row while a button is held
  // The program read the clock since its last key test: it shows the time, so the key
  // wait wakes it at the next whole second. Otherwise an idle program is not woken.
  bool clock_read = false;
  // The program uses no mouse: no driver answers and the terminal's mouse reporting stays
  // off, so the terminal keeps its own text selection.
  bool without_mouse = false;
  IdleTimeout idle;  // PELMORA_TIMEOUT
};

Machine& machine();

// Moves the pointer (pixels), counting the motion as the driver's counters do: 8 mickeys
// per 8 pixels across, 16 per 8 pixels down, the driver's default ratio.
inline void move_pointer(MouseState& ms, int x, int y) {
  ms.motion_x += x - ms.x;
  ms.motion_y += (y - ms.y) * 2;
  ms.x = x;
  ms.y = y;
}

// Puts a key word into the keyboard buffer (the BIOS's 16-key buffer is not limited
// here: a script or a fast typist never loses keys).
void push_key(uint16_t word, bool alt = false, std::string text = {});
// Puts what a typed character makes into the keyboard buffer: the code page 437 key as
// word_for_char gives it, or KEY_TEXT with the character where the code page lacks it.
// A character that is no printable one is left out.
void push_typed(char32_t cp);
// The key word a character of the headless key script types: the character with the scan
// code of its key, as the terminal's decoder gives it (code page 437 bytes and control
// characters carry scan code 0).
uint16_t word_for_char(uint8_t ch);

// A display backend.
class Backend {
 public:
  virtual ~Backend() = default;
  // Opens the display; false with a message on standard error when it cannot.
  virtual bool start(Machine& m) = 0;
  // Shows what changed in the model.
  virtual void present(const Machine& m) = 0;
  // Takes input already pending without waiting (keys into m.keys, mouse into m.mouse).
  virtual void poll_input(Machine& m) = 0;
  // The same for a read of the mouse driver's state.
  virtual void poll_mouse(Machine& m) { poll_input(m); }
  // For a program busy with other work that looks whether its user has given up: takes
  // keys typed so far without showing anything, and waits out a key whose bytes have
  // begun to come (a lone Esc, ESCDELAY). The headless display's keys come only when the
  // program waits for them.
  virtual void take_typed_keys(Machine&) {}
  // wait_input_or_stream (pc.h): shows what changed, takes input already pending, and when
  // there is none waits for input or for fd; whether fd is ready.
  virtual bool wait_input_or(Machine& m, int fd) = 0;
  // Shows what changed, takes input already pending, and when there is none waits up to
  // timeout_ms for it (WAIT_FOREVER: until input or a signal). The headless display
  // takes the next script token instead (and ends the program when the script is used
  // up).
  virtual void wait_input(Machine& m, int timeout_ms) = 0;
  // The program asks where the cursor is: a display that learns the terminal's cursor
  // at start late waits for it here, up to wait_ms (-1: as long as the answer may take).
  virtual void settle_cursor(Machine&, int /*wait_ms*/) {}
  // Console text written before anything was drawn (see Machine::drawn).
  virtual void console_text(const Machine&, const char*, std::size_t) {}
  virtual void bell() {}
  virtual std::tm now() = 0;
  // The clock the idle timeout counts on, in milliseconds from any origin: the real one
  // here; the headless display's moves with its script.
  virtual int64_t idle_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  }
  // Around a child program that gets the terminal.
  virtual void suspend() {}
  // child_signal: the signal that ended the child, 0 when it exited.
  virtual void resume(Machine&, int /*child_signal*/) {}
  // Gives the display back; end is true at program exit.
  virtual void stop(Machine& m) = 0;
  virtual bool headless() const = 0;
};

// The open display's backend, or nullptr.
Backend* current_backend();

std::unique_ptr<Backend> make_terminal_backend();
std::unique_ptr<Backend> make_headless_backend();

// The milliseconds until the next whole second of the wall clock.
int ms_to_next_second();
// The local time of that clock, read now: the second a wait for the next second woke for.
std::tm wall_clock_time();
// A wait for input with no time limit.
constexpr int WAIT_FOREVER = -1;
// Whether fd has something to read (data, its end, an error) within timeout_ms.
bool stream_ready(int fd, int timeout_ms);
// How long a held button waits between repeats.
constexpr int REPEAT_MS = 40;

}  // namespace pc
