// A child program given the terminal (a menu's external help). Ctrl-C and the quit key go
// to the child too: a child that took them as its own keys (an editor, a pager) and went
// on keeps this program going; one they ended ends it too, as a shell does. Any other
// ending signal that came meanwhile ends it.
#pragma once

#include <signal.h>

namespace pc::term {

class Handover {
 public:
  void begin() {
    active_ = true;
    signal_ = 0;
  }
  bool active() const { return active_; }
  // An ending signal that came while the child had the terminal.
  void noted(int sig) { signal_ = sig; }
  // The child is done (child_signal: what ended it, 0 when it exited): the signal that
  // ends this program too, 0 when it goes on.
  int end(int child_signal) {
    active_ = false;
    const int sig = signal_;
    signal_ = 0;
    if (sig == 0) return 0;
    if ((sig == SIGINT || sig == SIGQUIT) && child_signal != sig) return 0;
    return sig;
  }

 private:
  bool active_ = false;
  int signal_ = 0;
};

}  // namespace pc::term
