// The exit stack: every way out undoes the same changes, newest first.
#include <gtest/gtest.h>

#include <string>

#include "platform/system/exit_stack.h"

using pc::term::ExitStack;
using pc::term::TerminalChange;

namespace {

// Records what reaches the terminal: bytes as they are, a mode change as "<name>".
struct FakeTerminal : pc::term::TerminalPort {
  std::string log;
  const termios* raw = nullptr;
  void send(std::string_view bytes) override { log += bytes; }
  void set_modes(const termios& modes) override { log += &modes == raw ? "<raw>" : "<cooked>"; }
};

struct Fixture {
  termios saved{}, raw{};
  FakeTerminal term;
  ExitStack stack;
  // Raw modes, mouse on, the alternate screen (kept for a child), drawing state.
  Fixture() {
    term.raw = &raw;
    stack.push({.set = {}, .undo = {}, .set_modes = &raw, .undo_modes = &saved}, term);
    stack.push({.set = "M+", .undo = "M-"}, term);
    stack.push({.set = "A+", .undo = "A-", .kept_for_child = true}, term);
    stack.push({.set = {}, .undo = "D-"}, term);
  }
};

}  // namespace

TEST(ExitStack, SetUpInOrderUndoneNewestFirst) {
  Fixture f;
  EXPECT_EQ(f.term.log, "<raw>M+A+");
  f.term.log.clear();
  f.stack.unwind(f.term);
  EXPECT_EQ(f.term.log, "D-A-M-<cooked>");
  EXPECT_EQ(f.stack.size(), 0u);
  f.term.log.clear();
  f.stack.unwind(f.term);  // a second way out finds nothing left to undo
  EXPECT_EQ(f.term.log, "");
}

TEST(ExitStack, EndOfRunKeepsRawModesUntilLast) {
  Fixture f;
  f.term.log.clear();
  f.stack.unwind(f.term, 1);
  EXPECT_EQ(f.term.log, "D-A-M-");
  f.term.log.clear();
  f.stack.unwind(f.term);
  EXPECT_EQ(f.term.log, "<cooked>");
}

TEST(ExitStack, HandOverToAChildKeepsTheAlternateScreen) {
  Fixture f;
  f.term.log.clear();
  f.stack.give_back(f.term, true);
  EXPECT_EQ(f.term.log, "D-M-<cooked>");
  EXPECT_TRUE(f.stack.given_back());
  f.term.log.clear();
  f.stack.give_back(f.term, true);  // given back once only
  EXPECT_EQ(f.term.log, "");
  f.stack.take_back(f.term);
  // The alternate screen is asked for again: the child may have left it.
  EXPECT_EQ(f.term.log, "<raw>M+A+");
  EXPECT_FALSE(f.stack.given_back());
}

TEST(ExitStack, StopForTheShellGivesEverythingBack) {
  Fixture f;
  f.term.log.clear();
  f.stack.give_back(f.term, false);
  EXPECT_EQ(f.term.log, "D-A-M-<cooked>");
  f.term.log.clear();
  // Ended while stopped: nothing is undone twice.
  f.stack.unwind(f.term);
  EXPECT_EQ(f.term.log, "");
}

TEST(ExitStack, EndedDuringAHandOverUndoesOnlyWhatStayed) {
  Fixture f;
  f.stack.give_back(f.term, true);
  f.term.log.clear();
  f.stack.unwind(f.term);
  EXPECT_EQ(f.term.log, "A-");
}

TEST(ExitStack, SignalHandlerWritesTheSameUndo) {
  Fixture f;
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  f.stack.unwind_in_signal_handler(pipe_fds[1]);  // modes on a pipe fail quietly
  ::close(pipe_fds[1]);
  char buf[64] = {};
  const ssize_t got = ::read(pipe_fds[0], buf, sizeof buf);
  ::close(pipe_fds[0]);
  EXPECT_EQ(std::string(buf, got > 0 ? static_cast<std::size_t>(got) : 0), "D-A-M-");
}

TEST(ExitStack, AFullStackRefusesTheChange) {
  FakeTerminal term;
  ExitStack stack;
  for (std::size_t i = 0; i < ExitStack::CAPACITY; ++i) EXPECT_TRUE(stack.push({.set = "x", .undo = "y"}, term));
  term.log.clear();
  EXPECT_FALSE(stack.push({.set = "z", .undo = "w"}, term));
  EXPECT_EQ(term.log, "");
}

// The cursor's saved place is a snapshot: noted again after Ctrl-Z (the shell wrote its
// lines meanwhile), never after a child (whose own saved place is not the run's) nor on a
// terminal whose state is not known; its undo can be learned later.
TEST(ExitStack, ASnapshotIsNotedAgainOnlyAfterAStop) {
  const struct {
    const char* way;
    const char* log;
  } cases[] = {
      {"stop", "D-A-S-M-<cooked>" "<raw>M+S+A+"},
      {"child", "D-M-<cooked>" "<raw>M+A+"},
      {"continued", "<raw>M+A+"},
  };
  for (const auto& c : cases) {
    FakeTerminal term;
    termios saved{}, raw{};
    term.raw = &raw;
    ExitStack stack;
    stack.push({.set = {}, .undo = {}, .set_modes = &raw, .undo_modes = &saved}, term);
    stack.push({.set = "M+", .undo = "M-"}, term);
    stack.push({.set = "S+", .undo = "S-", .kept_for_child = true, .snapshot = true}, term);
    stack.push({.set = "A+", .undo = "A-", .kept_for_child = true}, term);
    stack.push({.set = {}, .undo = "D-"}, term);
    term.log.clear();
    const std::string way = c.way;
    if (way == "continued") {
      stack.reapply(term);
    } else {
      stack.give_back(term, way == "child");
      stack.take_back(term);
    }
    EXPECT_EQ(term.log, c.log) << c.way;
    stack.set_undo(2, "S=");
    term.log.clear();
    stack.unwind(term);
    EXPECT_EQ(term.log, "D-A-S=M-<cooked>") << c.way;
  }
}
