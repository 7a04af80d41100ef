// The terminal display's small units: signals, the modes record, the hand-over to a child,
// keys typed ahead, the kept screen and the cursor query.
#include <gtest/gtest.h>

#include <signal.h>

#include <string>

#include "platform/terminal/handover.h"
#include "platform/terminal/kept.h"
#include "platform/terminal/modes.h"
#include "platform/terminal/position.h"
#include "platform/terminal/signals.h"
#include "platform/terminal/typeahead.h"

using namespace pc::term;

TEST(SignalKinds, EachSignalHasItsPart) {
  const struct {
    int sig;
    SignalKind kind;
  } cases[] = {
      {SIGSEGV, SignalKind::CRASH},  {SIGABRT, SignalKind::CRASH},   {SIGFPE, SignalKind::CRASH},
      {SIGHUP, SignalKind::ENDING},  {SIGINT, SignalKind::ENDING},   {SIGTERM, SignalKind::ENDING},
      {SIGPIPE, SignalKind::ENDING}, {SIGRTMIN, SignalKind::ENDING}, {SIGRTMAX, SignalKind::ENDING},
      {SIGTSTP, SignalKind::STOP},   {SIGCONT, SignalKind::CONTINUE}, {SIGWINCH, SignalKind::RESIZE},
      {SIGCHLD, SignalKind::NONE},   {SIGURG, SignalKind::NONE},     {SIGKILL, SignalKind::NONE},
      {SIGSTOP, SignalKind::NONE},   {SIGTTIN, SignalKind::NONE},
  };
  for (const auto& c : cases) EXPECT_EQ(kind_of(c.sig), c.kind) << "signal " << c.sig;
}

TEST(ModesRecord, WhoseModesGoBack) {
  const long me = 100;
  const struct {
    bool found;
    long pid;
    bool alive;
    ModesRecordUse use;
  } cases[] = {
      {false, 0, false, ModesRecordUse::WRITE_OWN},
      {true, 200, false, ModesRecordUse::ADOPT},          // a run killed by SIGKILL
      {true, 200, true, ModesRecordUse::LEAVE_TO_OWNER},  // the menu that started this run
      {true, me, true, ModesRecordUse::ADOPT},            // this process's own earlier open
  };
  for (const auto& c : cases)
    EXPECT_EQ(judge_modes_record(c.found, c.pid, c.alive, me), c.use) << c.pid << " " << c.alive;
}

TEST(Handover, SignalsDuringTheChild) {
  const struct {
    int noted, child_signal, ends;
  } cases[] = {
      {0, 0, 0},
      {0, SIGINT, 0},            // the child died of its own Ctrl-C: nothing came here
      {SIGINT, 0, 0},            // an editor took Ctrl-C as a key and went on
      {SIGINT, SIGINT, SIGINT},  // Ctrl-C ended the child: it ends the menu too
      {SIGQUIT, 0, 0},
      {SIGQUIT, SIGQUIT, SIGQUIT},
      {SIGQUIT, SIGINT, 0},
      {SIGTERM, 0, SIGTERM},  // any other ending signal ends it
      {SIGHUP, SIGINT, SIGHUP},
  };
  for (const auto& c : cases) {
    Handover h;
    h.begin();
    EXPECT_TRUE(h.active());
    if (c.noted != 0) h.noted(c.noted);
    EXPECT_EQ(h.end(c.child_signal), c.ends) << c.noted << " " << c.child_signal;
    EXPECT_FALSE(h.active());
  }
}

TEST(TypedAhead, TheNewestUntakenKeysOldestFirst) {
  TypedAhead keys;
  EXPECT_EQ(keys.untaken(3), "");
  keys.noted("a");
  keys.noted("\x1b[B");
  keys.noted("\r");
  const struct {
    std::size_t untaken;
    const char* bytes;
  } cases[] = {{0, ""}, {1, "\r"}, {2, "\x1b[B\r"}, {3, "a\x1b[B\r"}, {9, "a\x1b[B\r"}};
  for (const auto& c : cases) EXPECT_EQ(keys.untaken(c.untaken), c.bytes) << c.untaken;
  for (std::size_t i = 0; i < TypedAhead::KEPT + 10; ++i) keys.noted("x");
  EXPECT_EQ(keys.untaken(1000), std::string(TypedAhead::KEPT, 'x'));
}

TEST(KeptScreen, TheRecordAndWhenTheTerminalStillShowsIt) {
  pc::CellGrid cells{};
  cells[5] = pc::Cell{'Q', 0x1F};
  const struct {
    int col, line, lines, cols, want_col, want_line;
  } kept[] = {
      {3, 25, 25, 80, 3, 25},
      {0, 0, 25, 80, 1, 1},      // an unplaced cursor is kept on the screen
      {90, 30, 25, 80, 80, 25},  // off the model: its last cell
      {40, 20, 10, 30, 30, 10},  // a small terminal: the part it shows
      {70, 25, 50, 132, 70, 25},
  };
  for (const auto& k : kept) {
    const LastScreen last = last_screen_of(cells, k.col, k.line, k.lines, k.cols);
    EXPECT_EQ(last.col, k.want_col);
    EXPECT_EQ(last.line, k.want_line);
    EXPECT_EQ(last.cells, cells);
  }
  LastScreen last = last_screen_of(cells, 3, 25, 25, 80);
  LastScreen column_unknown = last;
  column_unknown.col = 0;
  LastScreen place_unknown = column_unknown;
  place_unknown.line = 0;
  const struct {
    const LastScreen& record;
    int lines, cols, line, col;
    bool shown;
  } checks[] = {
      {last, 25, 80, 25, 3, true},           {last, 25, 80, 25, 4, false},
      {last, 25, 80, 24, 3, false},          {last, 26, 80, 25, 3, false},
      {last, 25, 81, 25, 3, false},          {column_unknown, 25, 80, 25, 17, true},
      {column_unknown, 25, 80, 24, 17, false}, {place_unknown, 25, 80, 25, 3, false},
  };
  for (const auto& c : checks)
    EXPECT_EQ(still_shown(c.record, c.lines, c.cols, c.line, c.col), c.shown)
        << c.record.line << ";" << c.record.col << " " << c.lines << "x" << c.cols << " at "
        << c.line << ";" << c.col;
}

TEST(CursorQuery, OutstandingUntilAnsweredAndForgottenAfterAStop) {
  CursorQuery q;
  EXPECT_FALSE(q.outstanding());
  EXPECT_FALSE(q.known());
  q.asked(1000);
  EXPECT_TRUE(q.outstanding());
  EXPECT_EQ(q.asked_at(), 1000);
  q.answered(12, 7);
  EXPECT_FALSE(q.outstanding());
  EXPECT_TRUE(q.known());
  EXPECT_TRUE(q.answers());
  EXPECT_EQ(q.line(), 12);
  EXPECT_EQ(q.col(), 7);
  q.forget();
  EXPECT_FALSE(q.known());
  EXPECT_TRUE(q.answers());
  // A terminal that never answers: the question stays outstanding (the run waits for it
  // until its deadline) and nothing is known.
  CursorQuery silent;
  silent.asked(0);
  EXPECT_TRUE(silent.outstanding());
  EXPECT_FALSE(silent.known());
  EXPECT_FALSE(silent.answers());
}

TEST(ExitPlace, TheStartPlaceNeedsNoNumber) {
  CursorQuery unknown;
  CursorQuery known;
  known.answered(14, 9);
  const struct {
    const char* what;
    int col, line;  // the model's cursor at the end; it started at (1, 1)
    const CursorQuery& query;
    bool vpa;
    const char* bytes;
    int want_line, want_col;
  } cases[] = {
      {"the start place", 1, 1, unknown, true, "\x1b" "8", 0, 0},
      {"the start column on line 25", 1, 25, unknown, true, "\x1b" "8\x1b[25d", 25, 0},
      {"no line-absolute move", 1, 25, unknown, false, "\x1b[25;1H", 25, 1},
      {"another column", 30, 25, unknown, true, "\x1b[25;30H", 25, 30},
      {"known: the start place", 1, 1, known, true, "\x1b[14;9H", 14, 9},
      {"known: line 25", 1, 25, known, true, "\x1b[25;9H", 25, 9},
      {"known: another column", 30, 20, known, true, "\x1b[20;30H", 20, 30},
  };
  for (const auto& c : cases) {
    const ExitPlace p = exit_place(c.col, c.line, 1, 1, c.query, c.vpa);
    EXPECT_EQ(p.bytes, c.bytes) << c.what;
    EXPECT_EQ(p.line, c.want_line) << c.what;
    EXPECT_EQ(p.col, c.want_col) << c.what;
  }
}
