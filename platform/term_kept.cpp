/*
 * Builds the record of a run's last screen, paints and stores it, and matches a stored one by
 * terminal size, then also by cursor place.
 */
#include "term_kept.h"

#include <algorithm>

namespace pc::term {

LastScreen last_screen_of(const CellGrid& cells, int cursor_col, int cursor_line, int lines,
                          int cols) {
  const int shown_lines = std::min(lines, SCREEN_LINES);
  const int shown_cols = std::min(cols, SCREEN_COLS);
  LastScreen last;
  last.cells = cells;
  last.line = std::clamp(cursor_line, 1, std::max(shown_lines, 1));
  last.col = std::clamp(cursor_col, 1, std::max(shown_cols, 1));
  // The full size, not the shown part, since later checks compare it for equality.
  last.lines = lines;
  last.cols = cols;
  return last;
}

bool still_shown(const LastScreen& last, int lines, int cols, int line, int col) {
  return last.lines == lines && last.cols == cols && last.line == line && last.col == col;
}

void KeptScreen::open(int tty_fd) { path_ = terminal_file(tty_fd, "screen"); }

bool KeptScreen::candidate(int lines, int cols) {
  return read_last_screen(path_, last_) && last_.lines == lines && last_.cols == cols;
}

void KeptScreen::keep(const CellGrid& cells, int cursor_col, int cursor_line,
                      const OutputOptions& options, int lines, int cols, std::string& out) {
  last_ = last_screen_of(cells, cursor_col, cursor_line, lines, cols);
  // A new Renderer holds no valid front buffer, so its frame clears the terminal and paints every
  // shown cell.
  Renderer painter;
  painter.set_options(options);
  painter.set_size(lines, cols);
  painter.frame(cells, last_.col, last_.line, CURSOR_UNDERLINE, out);
  write_last_screen(path_, last_);
}

}  // namespace pc::term
