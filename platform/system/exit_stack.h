// The changes the terminal display makes to the terminal, kept as a stack so that every
// way out gives the terminal back the same way: each set-up step pushes the change it
// made together with its undo, and the normal end, the hand-over to a child program, a
// signal and a crash all undo the stack newest first.
//
// A change is data, not code (bytes to send, terminal modes to set), so the crash
// handler can undo the stack with write() and tcsetattr() alone.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <string_view>

namespace pc::term {

struct TerminalChange {
  std::string_view set;   // the bytes that make the change (static storage)
  std::string_view undo;  // the bytes that undo it (static storage)
  const termios* set_modes = nullptr;   // modes that make the change
  const termios* undo_modes = nullptr;  // modes that undo it
  // Stays while a child program has the terminal: the alternate screen, so what the kit
  // drew last (a "Getting help..." box) is shown until the child draws over it.
  bool kept_for_child = false;
  // Notes the terminal's state of the moment (the cursor's place): made again only when
  // the terminal comes back from a stop that gave all of it back (Ctrl-Z), never after a
  // child that kept it nor on a terminal whose state is not known.
  bool snapshot = false;
};

// Where the stack's bytes and modes go.
class TerminalPort {
 public:
  virtual void send(std::string_view bytes) = 0;
  virtual void set_modes(const termios& modes) = 0;

 protected:
  ~TerminalPort() = default;
};

class ExitStack {
 public:
  static constexpr std::size_t CAPACITY = 16;

  // Makes the change through the port and remembers it. A stack that is full (a set-up
  // with more steps than CAPACITY is a programming error) refuses, and the change is not
  // made.
  bool push(const TerminalChange& change, TerminalPort& port);
  // Undone newest first, down to the first `keep` changes, which stay in force (the end of
  // a run gives the modes back last: it still reads the terminal's answers before that).
  void unwind(TerminalPort& port, std::size_t keep = 0);
  // Undone for a child program or a stop (Ctrl-Z), newest first, but remembered: the
  // changes kept_for_child stay when for_child is true.
  void give_back(TerminalPort& port, bool for_child);
  // What give_back undid is made again, oldest first.
  void take_back(TerminalPort& port);
  // The changes in force made again, oldest first, for a terminal whose state is not
  // known (continued after a stop the program did not prepare for).
  void reapply(TerminalPort& port);
  // A new undo for the change at index (its bytes learned after it was made).
  void set_undo(std::size_t index, std::string_view undo);
  bool given_back() const { return given_back_; }
  std::size_t size() const { return static_cast<std::size_t>(count_); }

  // For a crash or a fatal signal: the undo of every change still in force, newest first,
  // written to fd and set on it. Only async-signal-safe calls; reads the stack as the
  // last completed push left it.
  void unwind_in_signal_handler(int fd) const;

 private:
  std::array<TerminalChange, CAPACITY> changes_{};
  // The entries a handler may read: a change is stored whole before the count grows.
  volatile int count_ = 0;
  // give_back has undone the changes (all, or all but the kept_for_child ones).
  volatile bool given_back_ = false;
  volatile bool for_child_ = false;

  bool in_force(int i) const {
    return !given_back_ || (for_child_ && changes_[static_cast<std::size_t>(i)].kept_for_child);
  }
};

}  // namespace pc::term
