// Signals while the terminal display has the terminal. The handlers only note a signal (a
// byte on a self-pipe) and the main loop acts on it, except for the signals of a fault of
// the program itself, whose handler gives the terminal back at once: the program cannot
// go on.
#pragma once

#include <signal.h>

#include <string>

#include "../system/exit_stack.h"

namespace pc::term {

enum class SignalKind {
  NONE,      // left alone
  CRASH,     // a fault of the program: undone in the handler
  ENDING,    // ends the process by default: the terminal given back first
  STOP,      // Ctrl-Z
  CONTINUE,  // continued after a stop
  RESIZE,    // the window changed size
};
SignalKind kind_of(int sig);

class SignalWatch {
 public:
  // Handlers for every signal kind_of names (a signal the caller ignores stays ignored).
  // A crash writes the undo of `stack` to tty and removes the file set with
  // remove_on_crash.
  void install(const ExitStack* stack, int tty);
  // Everything as it was before install.
  void restore();
  // While a child has the terminal, Ctrl-Z stops this program with it, as the shell's job.
  void stop_signal_default(bool to_default);
  // A file a crash handler removes (unlink is safe there); nullptr for none.
  static void remove_on_crash(const char* path);
  // Readable when a signal was noted; -1 when there is no pipe.
  int wake_fd() const;
  // The signals noted since the last call, oldest first. Unless look is true, the pipe
  // is read only when a handler ran.
  std::string take(bool look = false);

 private:
  struct sigaction old_actions_[NSIG]{};
  bool installed_[NSIG]{};
};

}  // namespace pc::term
