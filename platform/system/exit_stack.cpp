/*
 * Keeps an ordered record of terminal changes and plays it forward to make them or backward to
 * undo them. Normal calls send each entry's bytes and then its modes through the port, while the
 * signal path writes straight to a descriptor. Both directions share the count and the given-back
 * flags, which decide whether an entry is in force. A give_back is paired with a later take_back,
 * and repeating either one does nothing.
 */
#include "exit_stack.h"

#include <unistd.h>

#include <cerrno>

namespace pc::term {
namespace {

void apply(TerminalPort& port, std::string_view bytes, const termios* modes) {
  if (!bytes.empty()) port.send(bytes);
  if (modes != nullptr) port.set_modes(*modes);
}

}  // namespace

bool ExitStack::push(const TerminalChange& change, TerminalPort& port) {
  if (count_ >= static_cast<int>(CAPACITY)) return false;
  changes_[static_cast<std::size_t>(count_)] = change;
  // Grows only after the entry is stored, so a handler arriving between the two lines never reads
  // a half-written change.
  count_ = count_ + 1;
  // While the terminal is given back, the change is only recorded; take_back makes it later.
  if (!given_back_) apply(port, change.set, change.set_modes);
  return true;
}

void ExitStack::unwind(TerminalPort& port, std::size_t keep) {
  for (int i = count_ - 1; i >= static_cast<int>(keep); --i) {
    const TerminalChange& c = changes_[static_cast<std::size_t>(i)];
    if (in_force(i)) apply(port, c.undo, c.undo_modes);
    // Dropped only after its undo went out: a signal in between repeats that undo instead of
    // losing it.
    count_ = i;
  }
  if (count_ == 0) given_back_ = false;
}

void ExitStack::give_back(TerminalPort& port, bool for_child) {
  if (given_back_) return;
  for (int i = count_ - 1; i >= 0; --i) {
    const TerminalChange& c = changes_[static_cast<std::size_t>(i)];
    if (!(for_child && c.kept_for_child)) apply(port, c.undo, c.undo_modes);
  }
  // Set before given_back_, because in_force consults it as soon as that flag is true.
  for_child_ = for_child;
  given_back_ = true;
}

void ExitStack::take_back(TerminalPort& port) {
  if (!given_back_) return;
  // The kept changes are made again too: a child may have undone them itself (a
  // full-screen program leaves the alternate screen at its end).
  for (int i = 0; i < count_; ++i) {
    const TerminalChange& c = changes_[static_cast<std::size_t>(i)];
    if (!(for_child_ && c.snapshot)) apply(port, c.set, c.set_modes);
  }
  given_back_ = false;
}

void ExitStack::reapply(TerminalPort& port) {
  for (int i = 0; i < count_; ++i) {
    const TerminalChange& c = changes_[static_cast<std::size_t>(i)];
    if (in_force(i) && !c.snapshot) apply(port, c.set, c.set_modes);
  }
}

void ExitStack::set_undo(std::size_t index, std::string_view undo) {
  if (index < static_cast<std::size_t>(count_)) changes_[index].undo = undo;
}

void ExitStack::unwind_in_signal_handler(int fd) const {
  if (fd < 0) return;
  const int saved_errno = errno;
  for (int i = count_ - 1; i >= 0; --i) {
    if (!in_force(i)) continue;
    const TerminalChange& c = changes_[static_cast<std::size_t>(i)];
    std::size_t done = 0;
    while (done < c.undo.size()) {
      const ssize_t w = ::write(fd, c.undo.data() + done, c.undo.size() - done);
      if (w < 0 && errno == EINTR) continue;
      // Gives up on this entry's bytes only; its modes and the older entries are still undone.
      if (w <= 0) break;
      done += static_cast<std::size_t>(w);
    }
    if (c.undo_modes != nullptr) ::tcsetattr(fd, TCSANOW, c.undo_modes);
  }
  errno = saved_errno;
}

}  // namespace pc::term
