// The kept screen: a run that ends with its screen changed leaves that screen on the
// normal screen, the shell's prompt after it, and records it per terminal, so the next run
// on the same terminal starts from it while the terminal still shows it (its cursor is
// where the last run left it).
#pragma once

#include <string>

#include "machine.h"
#include "term_output.h"
#include "term_store.h"

namespace pc::term {

// The record of a run that leaves cells with the cursor at (cursor_col, cursor_line) on a
// terminal of lines x cols: the cursor kept on the part of the screen the terminal shows.
LastScreen last_screen_of(const CellGrid& cells, int cursor_col, int cursor_line, int lines,
                          int cols);
// Whether the terminal, lines x cols with its cursor at (line, col), still shows last.
bool still_shown(const LastScreen& last, int lines, int cols, int line, int col);

class KeptScreen {
 public:
  void open(int tty_fd);
  // A record for a terminal of this size: whether the terminal still shows it depends
  // on where its cursor stands.
  bool candidate(int lines, int cols);
  // The record read by candidate() applies at this position.
  bool applies(int lines, int cols, int line, int col) const {
    return still_shown(last_, lines, cols, line, col);
  }
  const CellGrid& cells() const { return last_.cells; }
  // Paints cells on the terminal's normal screen (bytes into out) and records them.
  void keep(const CellGrid& cells, int cursor_col, int cursor_line, const OutputOptions& options,
            int lines, int cols, std::string& out);

 private:
  std::string path_;
  LastScreen last_;
};

}  // namespace pc::term
