// The cursor position query (ESC [ 6 n, answered ESC [ line ; col R). The answer travels
// the whole link, so it may come long after the question: while it is outstanding, a
// position report is that answer and never a key.
#pragma once

#include <cstdint>

namespace pc::term {

class CursorQuery {
 public:
  // How long an answer is waited for where the run needs it.
  static constexpr int ANSWER_MS = 100;

  // The question went out at now_ms.
  void asked(int64_t now_ms) {
    outstanding_ = true;
    deadline_ = now_ms + ANSWER_MS;
  }
  bool outstanding() const { return outstanding_; }
  int64_t deadline() const { return deadline_; }
  void answered(int line, int col) {
    outstanding_ = false;
    answers_ = true;
    line_ = line;
    col_ = col;
  }
  // No answer is expected any more.
  void give_up() { outstanding_ = false; }

  bool known() const { return line_ > 0; }
  int line() const { return line_; }
  int col() const { return col_; }
  // The terminal answered during the run.
  bool answers() const { return answers_; }

 private:
  bool outstanding_ = false, answers_ = false;
  int64_t deadline_ = 0;
  int line_ = 0, col_ = 0;  // the terminal's cursor at start, 0 when unknown
};

}  // namespace pc::term
