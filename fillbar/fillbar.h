// FillBar: a framed progress bar that a script feeds through a pipe. Each line of standard
// input that is a whole number from 0 to 100 sets the percentage; any other line is shown
// under the bar. The end of the input ends the program; Esc or the close box stop it
// early. The keys come from the terminal, as in every program of the kit, so standard
// input stays the data stream.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "screen/screen.h"
#include "screen/window.h"

// Exit codes.
constexpr int FILL_ENDED = 0;     // the input ended
constexpr int FILL_STOPPED = 1;   // Esc or the close box
constexpr int FILL_USAGE = 2;     // bad arguments, or no data stream to read
constexpr int FILL_NO_DISPLAY = 255;

// ---- the command line and the window ---------------------------------------------------

// The bar's width: room for "100%", and no wider than the screen holds with the frame,
// its margins and the blank column on each side of the bar.
constexpr int GAUGE_MIN_WIDTH = 4;
constexpr int GAUGE_MAX_WIDTH = 72;
// The window: columns x to x + width + GAUGE_EXTRA_COLS, lines y to y + GAUGE_LINES - 1.
// Inside the frame (window coordinates, the frame's top-left corner at 1, 1): the close
// box and the title on line 1, a blank line, the bar on line 3 and the text line on line
// 4, both from column 3, the bottom frame line 5.
constexpr int BAR_LINE = 3;
constexpr int TEXT_LINE = 4;
constexpr int BAR_COLUMN = 3;
constexpr int GAUGE_FRAME_LINES = 5;
// The frame holds the bar with a blank column and the frame line on each side; the box
// adds its inset.
constexpr int GAUGE_EXTRA_COLS = 2 * BOX_INSET_COLS + 2 * (BAR_COLUMN - 1) - 1;
constexpr int GAUGE_LINES = 2 * BOX_INSET_LINES + GAUGE_FRAME_LINES;
static_assert(GAUGE_EXTRA_COLS == 7 && GAUGE_LINES == 7);

struct GaugeArgs {
  int x = 1, y = 1;   // the window's top left, screen coordinates
  int width = GAUGE_MIN_WIDTH;
  std::string title;  // code page 437
  bool keep = false;  // /Keep: the window stays on the screen at the end
};

void print_fillbar_usage();
// x y width title [/Keep]: x, y and width whole numbers, the switch /Keep in any case.
// False for any other command line. The window is then fitted to the screen.
bool parse_fillbar_args(int count, const char* const* args, GaugeArgs& gauge);
// The width into GAUGE_MIN_WIDTH to GAUGE_MAX_WIDTH, then the window moved left and up
// until it lies on the 80 x 25 screen (the shadow may fall off its edge).
void fit_gauge(GaugeArgs& gauge);
// Where the title "═ title ═" starts on the top frame line (window column) and how many of
// its characters are shown: centred, right of the close box, inside the frame. 0 shown
// for an empty title or a frame too narrow for one.
struct TitlePlace {
  int column = 0;
  int shown = 0;
};
TitlePlace title_place(int width, int title_chars);

// ---- the input lines -------------------------------------------------------------------

// A whole number: one or more digits 0-9 with nothing else but blanks and tabs around
// them ("37", " 5", "007"); no sign, no fraction. The value (saturated at INT_MAX), or -1.
int whole_number(std::string_view text);
// The percentage a line sets: a whole number from 0 to 100, else -1 (the line is text).
int percent_of_line(std::string_view line);

// What one batch of input asks for: the latest percentage and the latest text line.
struct GaugeUpdate {
  int percent = -1;  // -1: no percentage in the batch
  bool has_text = false;
  std::string text;  // as read (UTF-8), at most LINE_KEEP bytes
  int lines = 0;     // whole lines taken
};

// Splits the input into lines in text mode: LF or CR LF ends a line, a Ctrl-Z ends the
// input. A line longer than LINE_KEEP bytes keeps its first LINE_KEEP bytes and is text,
// so any input is read in bounded memory.
class LineReader {
 public:
  static constexpr std::size_t LINE_KEEP = 1024;
  // Takes bytes; every whole line goes into update, the later ones over the earlier.
  // False once a Ctrl-Z ended the input (the bytes after it are not looked at).
  bool feed(const char* data, std::size_t length, GaugeUpdate& update);
  // The end of the input: a last line without its line end still counts.
  void finish(GaugeUpdate& update);

 private:
  void take_line(GaugeUpdate& update);
  std::string line_;
  bool cut_ = false;
  bool ended_ = false;
};

// What one pass reads at most before it draws: a stream that never pauses still gets
// its screen updated and its keys looked at.
constexpr std::size_t PASS_BYTES = 1 << 20;
enum class Stream { OPEN, ENDED, FAILED };
// One pass's read: everything fd has ready, up to PASS_BYTES, into update (a line on
// standard error when it cannot be read).
Stream read_ready(int fd, LineReader& reader, GaugeUpdate& update);

// ---- the bar ---------------------------------------------------------------------------

using GaugeCell = ScreenCell;
using GaugeRow = std::array<GaugeCell, GAUGE_MAX_WIDTH>;

// The bar's cells for a percentage: percent × width / 100 cells (rounded down, so only
// 100 % fills the bar) of the scroll bar's block 0xFE, the rest its track 0xB0, both in
// attr; "NN%" centred over it, in attr where the bar is empty and in filled_attr (the
// colours the other way round) where it is filled.
GaugeRow bar_row(int percent, int width, uint8_t attr, uint8_t filled_attr);
// The text line's cells: the text (code page 437) cut to width, control characters as
// blanks, then blanks, all in attr.
GaugeRow text_row(std::string_view text, int width, uint8_t attr);

// ---- the run ---------------------------------------------------------------------------

// Standard input must be a data stream, not the terminal the keys come from: false, after
// a line on standard error, when it is a terminal.
bool data_stream_usable(int fd);
// Draws the window, reads fd until its end (or Esc, or the close box) and gives the
// screen back (or, with keep, leaves the window drawn without its close box). The exit
// code: FILL_ENDED, FILL_STOPPED, or FILL_USAGE when fd cannot be read (a line on
// standard error).
int run_gauge(const GaugeArgs& gauge, int fd);
