/*
 * Chooses the cursor's final place and the bytes for it from what moved since the start and
 * whether the terminal answered.
 */
#include "position.h"

namespace pc::term {
namespace {

std::string move_to(int line, int col) {
  return "\x1b[" + std::to_string(line) + ";" + std::to_string(col) + "H";
}

}  // namespace

ExitPlace exit_place(int col, int line, int start_col, int start_line, const CursorQuery& query,
                     bool line_absolute) {
  ExitPlace p;
  if (query.known()) {
    // A coordinate unchanged since the start takes the terminal's answer, a changed one the
    // model's.
    p.line = line == start_line ? query.line() : line;
    p.col = col == start_col ? query.col() : col;
    p.bytes = move_to(p.line, p.col);
  } else if (col != start_col) {
    p.line = line;
    p.col = col;
    p.bytes = move_to(line, col);
  } else if (line == start_line) {
    // The literal is split because \x1b8 would be read as one hex escape.
    p.bytes = "\x1b" "8";
  } else if (line_absolute) {
    // The start column, on the model's line: the line set, the column kept.
    p.bytes = "\x1b" "8\x1b[" + std::to_string(line) + "d";
    p.line = line;
  } else {
    p.line = line;
    p.col = col;
    p.bytes = move_to(line, col);
  }
  return p;
}

}  // namespace pc::term
