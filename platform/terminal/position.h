// The cursor position query (ESC [ 6 n, answered ESC [ line ; col R). The terminal keeps
// the cursor's place itself (ESC 7 and ESC 8, and line-absolute moves that keep the
// column), so a run asks only where a number is needed: whether the terminal still shows
// the screen a run kept, and where the cursor stood for a run that leaves its screen or
// hands the terminal to a child. The answer travels the whole link and may come long
// after the question: while it is outstanding, a position report is that answer and never
// a key, and a run that ends first waits for it up to LATE_MS after the question, so it
// does not reach the shell.
#pragma once

#include <cstdint>
#include <string>

namespace pc::term {

class CursorQuery {
 public:
  // How long the start of a run waits for the answer that decides its first screen.
  static constexpr int ANSWER_MS = 100;
  // How long after the question an answer is still waited for before the terminal is left
  // (a slow ssh link; a question asked just before the end, over a link a second long,
  // needs more than a second): no wait at all once it came, and none where nothing was
  // asked.
  static constexpr int LATE_MS = 1500;

  // The question went out at now_ms.
  void asked(int64_t now_ms) {
    outstanding_ = true;
    asked_at_ = now_ms;
  }
  bool outstanding() const { return outstanding_; }
  int64_t asked_at() const { return asked_at_; }
  void answered(int line, int col) {
    outstanding_ = false;
    answers_ = true;
    line_ = line;
    col_ = col;
  }
  // The place learned no longer holds (the terminal was given back and taken again).
  void forget() { line_ = col_ = 0; }

  bool known() const { return line_ > 0; }
  int line() const { return line_; }
  int col() const { return col_; }
  // The terminal answered during the run.
  bool answers() const { return answers_; }

 private:
  bool outstanding_ = false, answers_ = false;
  int64_t asked_at_ = 0;
  int line_ = 0, col_ = 0;  // the terminal's cursor at the take-over, 0 when unknown
};

// Where the cursor goes after a run painted the screen it leaves, and the bytes that put
// it there (after the painting). The model's cursor stands at (col, line); at start it
// stood at (start_col, start_line), which is the terminal's saved place (ESC 8), at
// (query.line(), query.col()) when that is known. The line and column are the terminal's;
// either is 0 when not known.
struct ExitPlace {
  std::string bytes;
  int line = 0, col = 0;
};
ExitPlace exit_place(int col, int line, int start_col, int start_line, const CursorQuery& query,
                     bool line_absolute);

}  // namespace pc::term
