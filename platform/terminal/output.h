// The model's cells turned into the bytes that make a terminal show them.
//
// Pure: it keeps the cells the terminal shows (the front buffer) and appends to a string
// only what differs from the model, so the backend writes a frame with one write(). It
// spends as few bytes as it can: the shortest cursor move, a colour code only for the
// part of the colour that changes (a blank needs only its background), and runs of
// blanks erased with ESC [ n X where the terminal erases in the current background.
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <cstdint>
#include <string>

#include "../pc/machine.h"
#include "caps.h"

namespace pc::term {

// The SGR sequence for a PC attribute. Colour: the PC's colour order mapped onto ANSI
// colours, 30-37/90-97 foreground and 40-47 background; the blink bit shows as the bright
// background (100-107), as the PC's adapters do with blinking switched off. With a palette
// of the PC's own colours the same sixteen as 38;5;N or 38;2;R;G;B (48;... behind).
// Monochrome (mode 7): reverse for a coloured background, bold for the intensity bit,
// underline for foreground 1, a blank for black on black.
void append_sgr(std::string& out, uint8_t attr, bool mono, Palette palette = Palette::TERMINAL);
// The entry of xterm's 256 colours (16-255, which themes leave alone) nearest to a PC
// colour (0-15).
int xterm_index(int pc_colour);
// The same for a terminal without the bright colour codes (the Linux console): the
// intensity bit as bold, the blink bit as blink, from a reset pen.
void append_console_sgr(std::string& out, uint8_t attr);

// How the terminal is written to.
struct OutputOptions {
  bool mono = false;
  bool erase_chars = false;  // ESC [ n X erases in the current background colour
  bool erase_plain = false;  // ESC [ n X erases to plain blanks (enough on a monochrome display)
  bool bright_colours = true;  // SGR 90-97 and 100-107 (see Capabilities)
  Palette palette = Palette::TERMINAL;
  bool cursor_style = false;   // ESC [ 2 SP q shows a block cursor
  std::string cursor_style_reset = "\x1b[0 q";  // the terminal's own shape again
  // The terminal's line discipline turns LF into CR LF (OPOST and ONLCR): a lone LF then
  // goes to the next line's start.
  bool lf_adds_cr = false;
  bool auto_margin = false;  // after the last column the next character starts the next line
  Charset charset = Charset::UTF8;
  // 8-bit codesets: the line-drawing set (see Capabilities).
  std::string acs_on, acs_off, acs_pairs, acs_enable;
};
OutputOptions output_options(const Capabilities& caps, bool mono, bool lf_adds_cr = false);

// The part of the 80 x 25 screen a smaller terminal shows, as the lines and columns
// left out above and to the left: the window the user works in (from focus_top to
// focus_bottom, focus_left to focus_right) stays in view. Of the places that show the
// window whole, the lowest (so a key bar on the last line shows where it can) and the
// leftmost; a window taller or wider than the terminal shows its top and left.
struct View {
  int line = 0, col = 0;
  bool operator==(const View&) const = default;
};
View view_for(int lines, int cols, int focus_left, int focus_top, int focus_right,
              int focus_bottom);

class Renderer {
 public:
  void set_options(const OutputOptions& options);
  void set_mono(bool mono) {
    if (mono != options_.mono) invalidate();
    options_.mono = mono;
  }
  // The terminal's size. Only the part of the 80 x 25 screen that fits is drawn (the
  // view); the cursor is hidden while it stands outside that part.
  void set_size(int lines, int cols);
  void set_view(View view) {
    if (!(view == view_)) invalidate();
    view_ = view;
  }
  const View& view() const { return view_; }
  int lines() const { return lines_; }
  int cols() const { return cols_; }
  // Nothing is known of what the terminal shows (take-over, resize, resume): the next
  // frame clears the screen and paints every cell.
  void invalidate() { valid_ = known_ = false; }
  // Appends what makes the terminal show the cells and the cursor (shape as BIOS
  // function 01h takes it: 0x2000 hides; a cursor that starts in the cell's upper half
  // is shown as a block). Appends nothing when the terminal already shows them.
  void frame(const CellGrid& cells, int cursor_col, int cursor_line, uint16_t shape,
             std::string& out);
  // A code page 437 character in the terminal's character set, for text written where
  // the terminal's cursor stands; end_text() leaves the line-drawing set after it.
  void text(std::string& out, uint8_t ch);
  void end_text(std::string& out);
  // Whether a block cursor was ever asked for (the terminal's own shape comes back at the
  // end then).
  bool changed_cursor_style() const { return block_ever_; }

 private:
  OutputOptions options_;
  char acs_map_[128] = {};  // line-drawing name -> the terminal's byte for it
  // The changed cells are one run on the cursor's line that begins at the cursor.
  bool changes_at_cursor_only(const CellGrid& cells, int show_lines, int show_cols) const;
  CellGrid front_{};
  bool valid_ = false;
  bool known_ = false;  // front_ holds what the terminal shows (also just after a clear)
  int lines_ = SCREEN_LINES, cols_ = SCREEN_COLS;
  View view_;
  int attr_ = -1;                   // the attribute the terminal draws in; -1 unknown
  int cur_col_ = 0, cur_line_ = 0;  // where the terminal's cursor stands; 0 unknown
  int wrap_line_ = 0;  // the cursor waits in that line's last column to wrap; 0 not
  int visible_ = -1;                // cursor shown: 1, hidden: 0, unknown: -1
  int block_ = -1;                  // block cursor asked for: 1, not: 0, unknown: -1
  bool block_ever_ = false;
  bool acs_active_ = false;

  bool blank(const Cell& c) const;
  // The two cells show the same (blanks of one background, whatever their foreground).
  bool same_look(const Cell& a, const Cell& b) const;
  // The terminal's pen shows reverse video (a monochrome display's coloured background).
  bool pen_reversed() const;
  void colour(std::string& out, const Cell& c);
  // A cell's cluster (one the code page lacks) in the terminal's character set, over
  // width cells.
  void cluster(std::string& out, const Cell& c, int width);
  void console_colour(std::string& out, const Cell& c, bool fg_needed);
  // text_next: a character is written next (a cursor waiting to wrap takes it to the
  // next line's start; an erase or a move would not).
  void move(std::string& out, int line, int col, bool text_next = true);
  int erase_run(const CellGrid& cells, int line, int col, int last_col, int shift) const;
  // The first frame's clear in the PC's colours; false where it is not made.
  bool clear_in_pc_colours(const CellGrid& cells, std::string& out);
};

}  // namespace pc::term
