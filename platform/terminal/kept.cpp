/*
 * Carries one record through a run: candidate() loads it into last_, applies() checks it against
 * the cursor's place, and at the end paint() replaces it and record() writes it out. record()
 * takes the cells and size from last_, so paint() has to come first.
 */
#include "kept.h"

#include <unistd.h>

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
  last.lines = lines;
  last.cols = cols;
  return last;
}

bool still_shown(const LastScreen& last, int lines, int cols, int line, int col) {
  return last.lines == lines && last.cols == cols && last.line > 0 && last.line == line &&
         (last.col == 0 || last.col == col);
}

void KeptScreen::open(int tty_fd, const std::string& session) {
  path_ = terminal_file(tty_fd, "screen");
  session_ = session;
}

bool KeptScreen::candidate(int lines, int cols) {
  if (!read_last_screen(path_, last_)) return false;
  // An empty session matches no record, so whatever was read is removed.
  if (!session_.empty() && last_.session == session_ && last_.lines == lines &&
      last_.cols == cols && last_.line > 0)
    return true;
  forget();
  return false;
}

bool KeptScreen::applies(int lines, int cols, int line, int col) {
  if (still_shown(last_, lines, cols, line, col)) return true;
  forget();
  return false;
}

void KeptScreen::paint(const CellGrid& cells, int cursor_col, int cursor_line,
                       const OutputOptions& options, int lines, int cols, std::string& out) {
  last_ = last_screen_of(cells, cursor_col, cursor_line, lines, cols);
  Renderer painter;
  painter.set_options(options);
  painter.set_size(lines, cols);
  painter.frame(cells, last_.col, last_.line, CURSOR_UNDERLINE, out);
}

void KeptScreen::record(int line, int col) {
  if (session_.empty()) return;  // a record no later run could tell its own
  last_.line = line;
  last_.col = col;
  last_.session = session_;
  write_last_screen(path_, last_);
}

void KeptScreen::forget() {
  // path_ stays set, so record() can still write a new file afterwards.
  if (!path_.empty()) ::unlink(path_.c_str());
}

}  // namespace pc::term
