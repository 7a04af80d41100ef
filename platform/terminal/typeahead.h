// Keys typed ahead for whatever runs next. The PC's keyboard buffer outlived a program, so
// keys the program read from the terminal but never took (read by a mouse poll after the
// key that ended it) go back into the terminal's input queue at the end.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace pc::term {

class TypedAhead {
 public:
  static constexpr std::size_t KEPT = 64;
  // The bytes of a key just put into the keyboard buffer.
  void noted(std::string raw);
  // The bytes of the newest `untaken` keys noted, oldest first.
  std::string untaken(std::size_t untaken) const;

 private:
  std::deque<std::string> keys_;
};

// Puts bytes back into the terminal's input queue (TIOCSTI). Where the system refuses
// (TIOCSTI is restricted on some kernels) the rest is lost.
void push_back_input(int tty_fd, std::string_view bytes);

}  // namespace pc::term
