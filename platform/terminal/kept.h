// The kept screen: a run that ends with its screen changed leaves that screen on the
// normal screen, the shell's prompt after it, and records it for its terminal session, so
// the next run in the same session starts from it while the terminal still shows it (its
// cursor is where the last run left it). A record of another session (the pseudo-terminal's
// number reused) or one the terminal no longer shows is removed, never applied.
#pragma once

#include <string>

#include "../pc/machine.h"
#include "output.h"
#include "store.h"

namespace pc::term {

// The record of a run that leaves cells with the cursor at (cursor_col, cursor_line) on a
// terminal of lines x cols: the cursor kept on the part of the screen the terminal shows.
LastScreen last_screen_of(const CellGrid& cells, int cursor_col, int cursor_line, int lines,
                          int cols);
// Whether the terminal, lines x cols with its cursor at (line, col), still shows last (a
// record whose column is not known is judged by the line).
bool still_shown(const LastScreen& last, int lines, int cols, int line, int col);

class KeptScreen {
 public:
  void open(int tty_fd, const std::string& session);
  // A record of this session for a terminal of this size: whether the terminal still shows
  // it depends on where its cursor stands. Any other record is removed.
  bool candidate(int lines, int cols);
  // The record read by candidate() applies at this position; when it does not, it goes.
  bool applies(int lines, int cols, int line, int col);
  const CellGrid& cells() const { return last_.cells; }
  // Paints cells on the terminal's normal screen (bytes into out), the cursor at
  // (cursor_col, cursor_line) of the model.
  void paint(const CellGrid& cells, int cursor_col, int cursor_line, const OutputOptions& options,
             int lines, int cols, std::string& out);
  // Records what paint() left, the cursor at the terminal's (line, col); col 0 when it is
  // the run's start column, not known.
  void record(int line, int col);
  // The terminal no longer shows the kept screen.
  void forget();

 private:
  std::string path_, session_;
  LastScreen last_;
};

}  // namespace pc::term
