// The model's cells turned into the bytes that make a terminal show them.
//
// Pure: it keeps the cells the terminal shows (the front buffer) and appends to a string
// only what differs from the model, so the backend writes a frame with one write().
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <cstdint>
#include <string>

#include "machine.h"

namespace pc::term {


// The SGR sequence for a PC attribute. Colour: the PC's colour order mapped onto ANSI
// colours, 30-37/90-97 foreground and 40-47 background; the blink bit shows as the bright
// background (100-107), as the PC's adapters do with blinking switched off. Monochrome
// (mode 7): reverse for a coloured background, bold for the intensity bit, underline
// for foreground 1, a blank for black on black.
void append_sgr(std::string& out, uint8_t attr, bool mono);

class Renderer {
 public:
  void set_mono(bool mono) {
    if (mono != mono_) invalidate();
    mono_ = mono;
  }
  // The terminal's size. Only the part of the 80 x 25 screen that fits is drawn: the
  // top-left corner; the cursor is hidden while it stands outside that part.
  void set_size(int lines, int cols);
  int lines() const { return lines_; }
  int cols() const { return cols_; }
  // Nothing is known of what the terminal shows (take-over, resize, resume): the next
  // frame clears the screen and paints every cell.
  void invalidate() { valid_ = false; }
  // Appends what makes the terminal show the cells and the cursor (shape as BIOS
  // function 01h takes it: 0x2000 hides; a cursor that starts in the cell's upper half
  // is shown as a block). Appends nothing when the terminal already shows them.
  void frame(const CellGrid& cells, int cursor_col, int cursor_line, uint16_t shape,
             std::string& out);
  // Whether a block cursor was ever asked for (the terminal's own shape comes back at the
  // end then).
  bool changed_cursor_style() const { return block_ever_; }

 private:
  // The changed cells are one run on the cursor's line that begins at the cursor.
  bool changes_at_cursor_only(const CellGrid& cells, int show_lines, int show_cols) const;
  CellGrid front_{};
  bool valid_ = false;
  bool mono_ = false;
  int lines_ = SCREEN_LINES, cols_ = SCREEN_COLS;
  int attr_ = -1;                   // the attribute the terminal draws in; -1 unknown
  int cur_col_ = 0, cur_line_ = 0;  // where the terminal's cursor stands; 0 unknown
  int visible_ = -1;                // cursor shown: 1, hidden: 0, unknown: -1
  int block_ = -1;                  // block cursor asked for: 1, not: 0, unknown: -1
  bool block_ever_ = false;
};

}  // namespace pc::term
