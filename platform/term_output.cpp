// The model's cells turned into the bytes that make a terminal show them.
#include "term_output.h"

#include <algorithm>

namespace pc::term {
namespace {

// PC colour number -> ANSI colour number (the PC counts blue, green, red; ANSI red,
// green, blue).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void append_number(std::string& out, int n) { out += std::to_string(n); }

void move_to(std::string& out, int line, int col) {
  out += "\x1b[";
  append_number(out, line);
  out += ';';
  append_number(out, col);
  out += 'H';
}

bool mono_invisible(uint8_t attr) { return (attr & 0x77) == 0; }

}  // namespace

void append_sgr(std::string& out, uint8_t attr, bool mono) {
  if (mono) {
    out += "\x1b[0";
    if (!mono_invisible(attr)) {
      const bool reverse = (attr & 0x70) != 0;
      if (attr & 0x08) out += ";1";
      if (!reverse && (attr & 0x07) == 1) out += ";4";
      if (reverse) out += ";7";
    }
    out += 'm';
    return;
  }
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  out += "\x1b[";
  append_number(out, (fg < 8 ? 30 : 90) + kAnsi[fg & 7]);
  out += ';';
  append_number(out, ((attr & 0x80) ? 100 : 40) + kAnsi[bg]);
  out += 'm';
}

void Renderer::set_size(int lines, int cols) {
  lines = std::max(lines, 1);
  cols = std::max(cols, 1);
  if (lines != lines_ || cols != cols_) invalidate();
  lines_ = lines;
  cols_ = cols;
}

bool Renderer::changes_at_cursor_only(const CellGrid& cells, int show_lines,
                                      int show_cols) const {
  if (cur_line_ < 1 || cur_line_ > show_lines) return false;
  int next = cur_col_;  // where the run must continue
  for (int line = 1; line <= show_lines; ++line) {
    for (int col = 1; col <= show_cols; ++col) {
      const auto i = static_cast<std::size_t>((line - 1) * SCREEN_COLS + col - 1);
      if (front_[i] == cells[i]) continue;
      if (line != cur_line_ || col != next) return false;
      ++next;
    }
  }
  // The last column leaves the cursor waiting to wrap: such a run is not plain typing.
  return next > cur_col_ && next <= cols_;
}

void Renderer::frame(const CellGrid& cells, int cursor_col, int cursor_line, uint16_t shape,
                     std::string& out) {
  if (!valid_) {
    // Cleared in the terminal's own colours, so the area beyond 80 x 25 on a large
    // terminal stays plain.
    out += "\x1b[0m\x1b[H\x1b[2J";
    attr_ = -1;
    cur_col_ = cur_line_ = 1;
    visible_ = -1;
    block_ = -1;
  }
  const int show_lines = std::min(lines_, SCREEN_LINES);
  const int show_cols = std::min(cols_, SCREEN_COLS);
  // Cells changed in one run that starts where the terminal's cursor stands are written
  // as typing would write them: the cursor moves along with them and need not be hidden
  // (a character typed into a field costs a few bytes, not a dozen more).
  bool hid_for_drawing = valid_ && changes_at_cursor_only(cells, show_lines, show_cols);
  for (int line = 1; line <= show_lines; ++line) {
    for (int col = 1; col <= show_cols; ++col) {
      const auto i = static_cast<std::size_t>((line - 1) * SCREEN_COLS + col - 1);
      const Cell& cell = cells[i];
      if (valid_ && front_[i] == cell) continue;
      if (!hid_for_drawing && visible_ != 0) {
        // The cursor would be seen running over the changed cells.
        out += "\x1b[?25l";
        visible_ = 0;
      }
      hid_for_drawing = true;
      if (line != cur_line_ || col != cur_col_) move_to(out, line, col);
      if (cell.attr != attr_) {
        append_sgr(out, cell.attr, mono_);
        attr_ = cell.attr;
      }
      if (mono_ && mono_invisible(cell.attr)) out += ' ';
      else append_utf8(out, cp437_to_unicode(cell.ch));
      front_[i] = cell;
      // In the terminal's last column the cursor waits to wrap: its place is not certain.
      if (col == cols_) cur_line_ = cur_col_ = 0;
      else cur_line_ = line, cur_col_ = col + 1;
    }
  }
  valid_ = true;

  const bool in_view = cursor_col >= 1 && cursor_line >= 1 && cursor_col <= show_cols &&
                       cursor_line <= show_lines;
  const bool want_visible = (shape & CURSOR_HIDDEN) == 0 && in_view;
  if (want_visible) {
    if (cursor_line != cur_line_ || cursor_col != cur_col_) {
      move_to(out, cursor_line, cursor_col);
      cur_line_ = cursor_line;
      cur_col_ = cursor_col;
    }
    // The insert cursor (scan lines from the upper half down) shows as a block, the
    // normal underline cursor as the terminal's own.
    const int block = ((shape >> 8) & 0x1F) < 4 ? 1 : 0;
    // The user's own cursor style is left alone until a block has been asked for.
    if (block != block_ && (block == 1 || block_ever_)) {
      out += block ? "\x1b[2 q" : "\x1b[0 q";
      block_ever_ = block_ever_ || block == 1;
    }
    block_ = block;
    if (visible_ != 1) {
      out += "\x1b[?25h";
      visible_ = 1;
    }
  } else if (visible_ != 0) {
    out += "\x1b[?25l";
    visible_ = 0;
  }
}

}  // namespace pc::term
