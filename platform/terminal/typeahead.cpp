#include "typeahead.h"

#include <sys/ioctl.h>

namespace pc::term {

void TypedAhead::noted(std::string raw) {
  keys_.push_back(std::move(raw));
  while (keys_.size() > KEPT) keys_.pop_front();
}

std::string TypedAhead::untaken(std::size_t untaken) const {
  std::string bytes;
  for (std::size_t k = untaken < keys_.size() ? keys_.size() - untaken : 0; k < keys_.size(); ++k)
    bytes += keys_[k];
  return bytes;
}

void push_back_input(int tty_fd, std::string_view bytes) {
  for (char c : bytes)
    if (::ioctl(tty_fd, TIOCSTI, &c) != 0) break;
}

}  // namespace pc::term
