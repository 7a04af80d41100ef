// The terminal display: shows the machine model on the controlling terminal (/dev/tty)
// and feeds it the terminal's keys and mouse. Standard input and output stay the
// program's own streams.
//
// Every sequence this file (and the renderer in term_output.cpp) sends:
//   ESC [ 6 n             ask for the cursor position; the answer ESC [ line ; col R is read
//                         at start (before anything else) and as a barrier at stop
//   ESC [ ? 1000 h / l    mouse button reporting on / off
//   ESC [ ? 1002 h / l    also report motion while a button is held (drag) on / off
//   ESC [ ? 1006 h / l    SGR form of the reports (ESC [ < b ; col ; line M/m) on / off
//   ESC [ ? 1049 h / l    alternate screen on (saving the cursor) / off (restoring it),
//                         where terminfo gives the terminal one (smcup)
//   ESC 7 / ESC 8         the cursor's place saved at the take-over / put back at the end
//   ESC [ ? 1036;1039 s / h / r
//                         Meta and Alt send ESC: the terminal's settings saved, set, restored
//   ESC [ ? 25 h / l      cursor shown / hidden
//   ESC [ 2 SP q          block cursor (the PC's insert cursor)
//   ESC [ 0 SP q          the terminal's own cursor style again (only once a block was set)
//   ESC [ line ; col H    cursor to a cell; ESC [ H to the top left; or, where shorter,
//                         CR, CR LF, ESC [ n A / B / C / D (up, down, forward, back)
//   ESC [ n X             erase n cells in the background colour (terminfo's ech and bce)
//   ESC ( 0 / ESC ( B     (or terminfo's smacs / rmacs) the line-drawing set in an 8-bit
//                         codeset
//   ESC [ 2 J             clear the screen
//   ESC [ 0 m             attributes off; ESC [ fg ; bg m colours (or only the one that
//                         changes), ESC [ 0 ; 1 ; 4 ; 7 m
//                         bold, underline, reverse on a monochrome display
//   ESC D                 index: down one line, same column (console text's "\n")
//   CR, BS, BEL           console text's "\r", "\b"; the bell
//
// Life of a run: raw mode first thing (keys typed ahead stay in the tty's queue and are
// read as keys), then the cursor position query, then mouse reporting. Console text
// written before anything is drawn goes out inline at the terminal's own cursor. The
// first frame after the model was drawn on switches to the alternate screen. Each of these
// changes is pushed with its undo onto the exit stack (exit_stack.h); the end of the run,
// a child program given the terminal, Ctrl-Z, an ending signal, a hang-up and a crash all
// undo that one stack. At the end a run that changed the screen leaves its final screen
// on the normal screen (also when it never waited, so no frame was sent before) and keeps
// it for the next run of the kit on this terminal. The modes found at start are recorded
// per terminal until the end, so the run after one killed by SIGKILL gives them back.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>

#include "exit_stack.h"
#include "machine.h"
#include "term_caps.h"
#include "term_input.h"
#include "term_output.h"
#include "term_replies.h"
#include "term_store.h"

namespace pc {
namespace {

// ---- what the signal handlers may touch ------------------------------------------------

int g_sig_pipe[2] = {-1, -1};
int g_tty = -1;
// Set by a handler before it writes to the pipe: the main loop reads the pipe only then.
volatile sig_atomic_t g_signal_noted = 0;
const term::ExitStack* g_exit_stack = nullptr;
// This run's modes record, removed by a crash handler too (unlink is safe there).
char g_modes_path[512] = "";

void note_signal(int sig) {
  const int saved_errno = errno;
  g_signal_noted = 1;
  const auto byte = static_cast<unsigned char>(sig);
  if (g_sig_pipe[1] >= 0) (void)!::write(g_sig_pipe[1], &byte, 1);
  errno = saved_errno;
}

void crash_signal(int sig) {
  if (g_exit_stack != nullptr) g_exit_stack->unwind_in_signal_handler(g_tty);
  if (g_modes_path[0] != '\0') ::unlink(g_modes_path);
  ::raise(sig);  // SA_RESETHAND has put the default action back
}

// Signals raised by a fault of the program itself: undone in the handler, as the program
// cannot go on.
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process: noted, and the main loop gives
// the terminal back before it ends as that signal would end it.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR};
// Noted and acted on without ending.
constexpr int kOtherNotedSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

bool is_ending_signal(int sig) {
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return true;
  for (int s : kEndingSignals)
    if (s == sig) return true;
  return false;
}

// The bytes of the terminal changes, for the exit stack.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// The full screen: the terminal's alternate screen where it has one, else the cursor's
// place saved (ESC 7). See TerminalBackend::full_screen_off_ for the way back.
constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
constexpr std::string_view kNoAltScreenOn = "\x1b" "7";
// Meta and Alt send ESC before the key (xterm's metaSendsEscape and altSendsEscape)
// instead of setting the eighth bit, the terminal's own settings saved and put back.
constexpr std::string_view kMetaOn = "\x1b[?1036;1039s\x1b[?1036;1039h";
constexpr std::string_view kMetaOff = "\x1b[?1036;1039r";
// Drawing leaves colours set and the cursor hidden; the renderer sets both again.
constexpr std::string_view kDrawingOff = "\x1b[0m\x1b[?25h";
constexpr std::string_view kCursorStyleOff = "\x1b[0 q";

int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// ---- the backend -----------------------------------------------------------------------

constexpr int HOLD_READS = 2;

class TerminalBackend final : public Backend, private term::TerminalPort {
 public:
  ~TerminalBackend() override;
  bool start(Machine& m) override;
  void present(const Machine& m) override;
  void poll_input(Machine& m) override;
  void poll_mouse(Machine& m) override;
  void wait_input(Machine& m, int timeout_ms) override;
  void console_text(const Machine& m, const char* text, std::size_t length) override;
  void bell() override;
  std::tm now() override;
  void suspend() override;
  void resume(Machine& m, int child_signal) override;
  void stop(Machine& m) override;
  bool headless() const override { return false; }

 private:
  int fd_ = -1;
  struct termios saved_{}, raw_{};
  bool started_ = false, stopped_ = false;
  bool modes_failed_ = false;
  bool mono_ = false;
  term::Capabilities caps_;
  // The undo of the full screen (kept here: the exit stack holds views of it). The kit's
  // screen is erased before it is left, and the cursor put where it stood at start when
  // the terminal said where that was: a terminal that ignores the alternate screen (GNU
  // screen by default, xterm with titeInhibit, which also ignores the cursor saving that
  // comes with it) then shows a clean screen with the cursor back in its place, so what
  // the script prints next starts on a clean line.
  std::string full_screen_off_;
  bool mouse_ = false;  // reporting wanted (the model's driver is present)
  bool alt_ = false;    // the full-screen take-over has happened
  bool cursor_style_pushed_ = false;
  bool answers_query_ = false;
  bool position_asked_ = false;  // the cursor query is out and its answer not yet in
  int64_t position_deadline_ = 0;
  bool handing_over_ = false;  // a child program has the terminal
  term::ExitStack stack_;
  term::InputDecoder decoder_;
  term::Renderer renderer_;
  CellGrid start_cells_{};
  int tty_line_ = 0, tty_col_ = 0;  // the terminal's cursor at start, 0 when unknown
  std::string screen_path_;
  bool own_modes_record_ = false;
  std::string out_;
  int fatal_signal_ = 0;     // noted during stop: ends the program once it has stopped
  int child_time_signal_ = 0;  // an ending signal noted while a child had the terminal
  // A button changed: nothing more is read until the program has read the mouse twice,
  // or a click whose press and release came together would go unseen. Twice, because a
  // polling pass may test the right button and then the left one.
  int hold_reads_ = 0;
  bool mouse_seen_ = false;  // a mouse report arrived during the run
  // The bytes of the keys last put into the keyboard buffer, oldest first: the keys still
  // in the buffer at the end go back to the terminal for whatever runs next.
  std::deque<std::string> key_bytes_;
  void note_key(Machine& m, const term::InputEvent& e) {
    m.keys.push_back(KeyEvent{e.word, e.alt});
    key_bytes_.push_back(e.raw);
    while (key_bytes_.size() > 64) key_bytes_.pop_front();
  }
  struct sigaction old_actions_[NSIG]{};
  bool installed_[NSIG]{};

  // TerminalPort: the exit stack's bytes go out with the frame's; modes are set once what
  // came before them has been written.
  void send(std::string_view bytes) override { out_ += bytes; }
  void set_modes(const termios& modes) override {
    flush();
    if (::tcsetattr(fd_, TCSANOW, &modes) != 0) modes_failed_ = true;
  }

  void flush();
  void push(const term::TerminalChange& change) { stack_.push(change, *this); }
  void open_modes_record();
  void forget_modes_record();
  void install_signals();
  void set_stop_signal_default(bool to_default);
  void restore_signals();
  void read_size();
  void query_cursor();
  void await_position(Machine& m, int wait_ms = -1);
  void take_position(Machine& m, const term::InputEvent& e);
  void settle_cursor(Machine& m, int wait_ms) override { await_position(m, wait_ms); }
  void handle_signals(Machine* m);
  bool read_input(Machine& m, bool readable);
  bool apply_events(Machine& m);
  void keep_last_screen(const Machine& m);
  std::string replies_after_mouse_off();
  void release();
  [[noreturn]] void die(int sig);
};

TerminalBackend::~TerminalBackend() {
  // stop() runs from close_display at exit; this only tidies up after a backend that was
  // dropped without it.
  if (fd_ >= 0 && !started_) ::close(fd_);
}

void TerminalBackend::flush() {
  std::size_t done = 0;
  while (done < out_.size()) {
    const ssize_t w = ::write(fd_, out_.data() + done, out_.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) break;  // the terminal is gone: nothing more can be shown
    done += static_cast<std::size_t>(w);
  }
  out_.clear();
}

bool TerminalBackend::start(Machine& m) {
  fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd_ < 0) {
    std::fprintf(stderr,
                 "%s: no terminal to draw on (/dev/tty: %s); PELMORA_DISPLAY=headless runs "
                 "without one\n",
                 program_name(), std::strerror(errno));
    return false;
  }
  if (fd_ <= STDERR_FILENO) {
    // A standard stream was closed: the terminal must not take its number, or the
    // program's own output would land on it.
    const int moved = ::fcntl(fd_, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    ::close(fd_);
    fd_ = moved;
    if (fd_ < 0) return false;
  }
  if (::tcgetattr(fd_, &saved_) != 0) {
    std::fprintf(stderr, "%s: /dev/tty is not a terminal: %s\n", program_name(), std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  const term::Environment env = term::environment_now();
  caps_ = term::decide(term::read_terminfo(env.term), env);
  if (!caps_.display) {
    std::fprintf(stderr,
                 "%s: the terminal (TERM=%s) cannot place its cursor; PELMORA_DISPLAY=headless "
                 "runs without one\n",
                 program_name(), visible(env.term == nullptr ? "" : env.term).c_str());
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  open_modes_record();
  // Raw input at once, so keys typed ahead are kept as keys. ISIG stays: Ctrl-C, Ctrl-Z
  // and the quit key reach the program as the signals any Unix program gets. OPOST stays,
  // so the program's own standard output still ends its lines properly.
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_.c_cc[VMIN] = 0;  // a read returns at once with what is there
  raw_.c_cc[VTIME] = 0;
  g_tty = fd_;
  g_exit_stack = &stack_;
  push({.set = {}, .undo = {}, .set_modes = &raw_, .undo_modes = &saved_});
  if (modes_failed_) {
    std::fprintf(stderr, "%s: /dev/tty: cannot set the terminal's modes: %s\n", program_name(),
                 std::strerror(errno));
    release();
    return false;
  }
  started_ = true;

  install_signals();
  mono_ = !caps_.colour;
  mouse_ = !m.without_mouse && caps_.mouse;
  renderer_.set_options(term::output_options(caps_, mono_));
  decoder_.set_charset(caps_.charset);
  read_size();
  screen_path_ = term::terminal_file(fd_, "screen");

  m.con.video_mode = static_cast<uint8_t>(mono_ ? MODE_MONO : MODE_CO80);
  if (mono_) m.cursor_shape = CURSOR_MONO_UNDERLINE;
  m.mouse.present = mouse_;

  query_cursor();
  push({.set = kMetaOn, .undo = kMetaOff});
  if (mouse_) push({.set = kMouseOn, .undo = kMouseOff});
  flush();

  // The screen the run starts from: the kit's last one when the terminal still shows it
  // (its cursor is where the last run left it), else a blank screen. Only that check
  // waits for the answer to the cursor query; otherwise it is taken when it comes.
  m.cells.fill(Cell{' ', 0x07});
  term::LastScreen last;
  if (position_asked_ && term::read_last_screen(screen_path_, last) &&
      last.lines == renderer_.lines() && last.cols == renderer_.cols()) {
    await_position(m);
    if (last.line == tty_line_ && last.col == tty_col_) m.cells = last.cells;
  }
  start_cells_ = m.cells;
  return true;
}

// A record left by a run that never ended (killed by SIGKILL) holds the modes the
// terminal had before that run made it raw: those are the ones to give back. A record
// of a run still alive is a run that handed the terminal to this one: it stays its own.
void TerminalBackend::open_modes_record() {
  const std::string path = term::terminal_file(fd_, "modes");
  if (path.empty() || path.size() >= sizeof g_modes_path) return;
  std::string data;
  term::ModesRecord record;
  if (term::read_small_file(path, data, 1024) && term::decode_modes(data, record)) {
    const bool alive = ::kill(static_cast<pid_t>(record.pid), 0) == 0 || errno != ESRCH;
    if (alive && record.pid != ::getpid()) return;
    saved_ = record.modes;
  }
  record.pid = ::getpid();
  record.modes = saved_;
  term::replace_file(path, term::encode_modes(record));
  std::memcpy(g_modes_path, path.c_str(), path.size() + 1);
  own_modes_record_ = true;
}

void TerminalBackend::forget_modes_record() {
  if (!own_modes_record_) return;
  ::unlink(g_modes_path);
  g_modes_path[0] = '\0';
  own_modes_record_ = false;
}

void TerminalBackend::install_signals() {
  if (::pipe2(g_sig_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_sig_pipe[0] = g_sig_pipe[1] = -1;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = note_signal;
  auto note = [&](int sig) {
    struct sigaction old{};
    ::sigaction(sig, nullptr, &old);
    // A signal the caller chose to ignore (nohup, a shell's background job) stays ignored.
    if (old.sa_handler == SIG_IGN) return;
    ::sigaction(sig, &sa, &old_actions_[sig]);
    installed_[sig] = true;
  };
  for (int sig : kEndingSignals) note(sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) note(sig);
  for (int sig : kOtherNotedSignals) note(sig);
  struct sigaction crash{};
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  crash.sa_handler = crash_signal;
  for (int sig : kCrashSignals) {
    ::sigaction(sig, &crash, &old_actions_[sig]);
    installed_[sig] = true;
  }
}

// While a child has the terminal, Ctrl-Z stops this program with it, as the shell's job.
void TerminalBackend::set_stop_signal_default(bool to_default) {
  if (!installed_[SIGTSTP]) return;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = to_default ? SIG_DFL : note_signal;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

void TerminalBackend::restore_signals() {
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!installed_[sig]) continue;
    ::sigaction(sig, &old_actions_[sig], nullptr);
    installed_[sig] = false;
  }
  for (int& fd : g_sig_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void TerminalBackend::read_size() {
  struct winsize ws{};
  if (::ioctl(fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
    renderer_.set_size(ws.ws_row, ws.ws_col);
  else
    renderer_.set_size(SCREEN_LINES, SCREEN_COLS);
}

void TerminalBackend::query_cursor() {
  // Only a terminal that says it answers is asked. Keys already typed ahead would be
  // read with the answer and could not be left for the next program of the script; the
  // query is skipped then (the screen starts blank).
  if (!caps_.answers_position) return;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) != 0) return;
  out_ += "\x1b[6n";
  decoder_.expect_cursor_report(true);
  position_asked_ = true;
  position_deadline_ = monotonic_ms() + 100;
}

// The answer, the moment it is needed: keys that come before it are kept as keys. With
// wait_ms the wait is that short, and the answer is still taken when it comes later.
void TerminalBackend::await_position(Machine& m, int wait_ms) {
  pollfd p{fd_, POLLIN, 0};
  const int64_t deadline =
      wait_ms < 0 ? position_deadline_ : std::min(position_deadline_, monotonic_ms() + wait_ms);
  while (position_asked_) {
    const int64_t left = deadline - monotonic_ms();
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    unsigned char buf[64];
    const ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r <= 0) break;
    decoder_.feed(buf, static_cast<std::size_t>(r), monotonic_ms());
    term::InputEvent e;
    while (decoder_.next(e)) {
      if (e.kind == term::InputEvent::Kind::CURSOR_REPORT) take_position(m, e);
      else if (e.kind == term::InputEvent::Kind::KEY) note_key(m, e);
    }
  }
  if (position_asked_ && monotonic_ms() >= position_deadline_) {  // it does not answer
    position_asked_ = false;
    decoder_.expect_cursor_report(false);
  }
}

void TerminalBackend::take_position(Machine& m, const term::InputEvent& e) {
  position_asked_ = false;
  answers_query_ = true;
  tty_line_ = e.line;
  tty_col_ = e.col;
  // The model's cursor starts where the terminal's stands, unless the program has
  // placed it already.
  if (!m.drawn && m.cursor_line == 1 && m.cursor_col == 1) {
    m.cursor_line = tty_line_ > SCREEN_LINES ? SCREEN_LINES : tty_line_;
    m.cursor_col = tty_col_ > SCREEN_COLS ? SCREEN_COLS : tty_col_;
  }
}

void TerminalBackend::present(const Machine& m) {
  if (!started_ || stopped_ || stack_.given_back() || !m.drawn) return;
  if (!alt_) {
    full_screen_off_ = "\x1b[2J";
    if (caps_.alt_screen) full_screen_off_ += "\x1b[?1049l";
    if (tty_line_ > 0)
      full_screen_off_ += "\x1b[" + std::to_string(tty_line_) + ";" + std::to_string(tty_col_) + "H";
    else if (!caps_.alt_screen)
      full_screen_off_ += "\x1b" "8";
    push({.set = caps_.alt_screen ? kAltScreenOn : kNoAltScreenOn, .undo = full_screen_off_,
          .kept_for_child = true});
    push({.set = {}, .undo = kDrawingOff});
    alt_ = true;
    renderer_.invalidate();
  }
  // On a terminal smaller than the screen the view follows the window the program works
  // in: the console's text window, with the frame around it.
  renderer_.set_view(term::view_for(renderer_.lines(), renderer_.cols(), m.con.win_left - 2,
                                    m.con.win_top - 1, m.con.win_right + 2,
                                    m.con.win_bottom + 1));
  renderer_.frame(m.cells, m.cursor_col, m.cursor_line, m.cursor_shape, out_);
  if (!cursor_style_pushed_ && renderer_.changed_cursor_style()) {
    push({.set = {}, .undo = kCursorStyleOff});
    cursor_style_pushed_ = true;
  }
  flush();
}

void TerminalBackend::console_text(const Machine&, const char* text, std::size_t length) {
  if (!started_ || stopped_ || alt_) return;
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    switch (ch) {
      case '\n': renderer_.end_text(out_); out_ += "\x1b" "D"; break;  // down a line, the column kept
      case '\r': renderer_.end_text(out_); out_ += '\r'; break;
      case '\b': renderer_.end_text(out_); out_ += '\b'; break;
      case '\a': break;  // the bell rings through beep()
      default: renderer_.text(out_, ch); break;
    }
  }
  renderer_.end_text(out_);
  flush();
}

void TerminalBackend::bell() {
  if (!started_ || stopped_) return;
  out_ += '\a';
  flush();
}

std::tm TerminalBackend::now() {
  const std::time_t t = std::time(nullptr);
  std::tm out{};
  ::localtime_r(&t, &out);
  return out;
}

bool TerminalBackend::apply_events(Machine& m) {
  bool stop_reading = false;
  term::InputEvent e;
  while (decoder_.next(e)) {
    switch (e.kind) {
      case term::InputEvent::Kind::KEY:
        note_key(m, e);
        stop_reading = true;
        break;
      case term::InputEvent::Kind::CURSOR_REPORT:
        take_position(m, e);
        break;
      case term::InputEvent::Kind::MOUSE: {
        if (!mouse_) break;
        mouse_seen_ = true;
        MouseState& ms = m.mouse;
        const int col = std::clamp(e.col + renderer_.view().col, 1, SCREEN_COLS);
        const int line = std::clamp(e.line + renderer_.view().line, 1, SCREEN_LINES);
        int x = (col - 1) * 8, y = (line - 1) * 8;
        x = x < ms.min_x ? ms.min_x : (x > ms.max_x ? ms.max_x : x);
        y = y < ms.min_y ? ms.min_y : (y > ms.max_y ? ms.max_y : y);
        move_pointer(ms, x, y);
        const uint16_t before = ms.buttons;
        const uint16_t bit = e.button == 0 ? 1 : e.button == 2 ? 2 : 0;
        switch (e.action) {
          case term::InputEvent::Action::PRESS: ms.buttons |= bit; break;
          case term::InputEvent::Action::RELEASE:
            if (e.button < 0) ms.buttons = 0;
            else ms.buttons &= static_cast<uint16_t>(~bit);
            break;
          case term::InputEvent::Action::MOTION:
            if (e.button < 0) ms.buttons = 0;
            else ms.buttons |= bit;
            break;
        }
        // A press and its release often arrive together: the program must see the button
        // down on one read before the release is taken.
        if (ms.buttons != before) {
          stop_reading = true;
          hold_reads_ = HOLD_READS;
        }
        break;
      }
    }
  }
  return stop_reading;
}

// Reads one byte at a time, stopping at the first key or button change: what the program
// has not asked for stays in the terminal's queue, so keys typed ahead for the next
// program of a script are left to it. readable: poll said there are bytes, so a read of
// none is the terminal hung up (in raw mode with VMIN 0 it only means "nothing yet"
// otherwise). Returns false when the terminal has hung up.
bool TerminalBackend::read_input(Machine& m, bool readable) {
  if (!m.keys.empty()) return true;
  for (bool first = true;; first = false) {
    unsigned char b;
    const ssize_t r = ::read(fd_, &b, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0 && errno == EIO) return false;
    if (r == 0 && first && readable) return false;
    if (r <= 0) break;
    decoder_.feed(&b, 1, monotonic_ms());
    if (apply_events(m)) break;
  }
  decoder_.tick(monotonic_ms());
  apply_events(m);
  return true;
}

void TerminalBackend::poll_input(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(&m);
  if (hold_reads_ > 0) return;  // a button change waits to be seen
  if (!read_input(m, false)) die(SIGHUP);
}

void TerminalBackend::poll_mouse(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(&m);
  // The mouse driver polls before it answers: the reads after a button change see the
  // button as the change left it.
  if (hold_reads_ > 0) {
    --hold_reads_;
    return;
  }
  if (!read_input(m, false)) die(SIGHUP);
}

void TerminalBackend::wait_input(Machine& m, int timeout_ms) {
  if (!started_ || stopped_) return;
  present(m);
  handle_signals(&m);
  if (hold_reads_ > 0) return;  // a button change waits to be seen: no sleeping on it
  if (!read_input(m, false)) die(SIGHUP);
  if (!m.keys.empty() || hold_reads_ > 0) return;
  int wait = timeout_ms < 0 ? -1 : timeout_ms;
  const int esc = decoder_.timeout_ms(monotonic_ms());
  if (esc >= 0 && (wait < 0 || esc < wait)) wait = esc;
  pollfd p[2] = {{fd_, POLLIN, 0}, {g_sig_pipe[0], POLLIN, 0}};
  const int ready = ::poll(p, g_sig_pipe[0] >= 0 ? 2 : 1, wait);
  // The terminal is gone (its window closed): end as a hang-up ends a program, also
  // where SIGHUP itself is ignored, rather than wait on a terminal that never answers.
  if (ready > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))) die(SIGHUP);
  handle_signals(&m);
  if (!read_input(m, ready > 0 && (p[0].revents & POLLIN))) die(SIGHUP);
}

void TerminalBackend::handle_signals(Machine* m) {
  if (!g_signal_noted || g_sig_pipe[0] < 0) return;
  g_signal_noted = 0;
  unsigned char sigs[64];
  for (;;) {
    const ssize_t r = ::read(g_sig_pipe[0], sigs, sizeof sigs);
    if (r <= 0) break;
    for (ssize_t i = 0; i < r; ++i) {
      const int sig = sigs[i];
      if (is_ending_signal(sig)) {
        if (handing_over_) child_time_signal_ = sig;
        else if (m == nullptr) fatal_signal_ = sig;
        else die(sig);
      } else if (sig == SIGTSTP) {
        if (m == nullptr || handing_over_) continue;
        stack_.give_back(*this, false);
        flush();
        struct sigaction dfl{};
        sigemptyset(&dfl.sa_mask);
        dfl.sa_handler = SIG_DFL;
        struct sigaction mine{};
        ::sigaction(SIGTSTP, &dfl, &mine);
        ::raise(SIGTSTP);  // stops here until the shell continues the job
        ::sigaction(SIGTSTP, &mine, nullptr);
        stack_.take_back(*this);
        renderer_.invalidate();
        read_size();
      } else if (sig == SIGCONT) {
        // Continued after a stop that was not ours to prepare (SIGSTOP): the shell may
        // have set its own modes meanwhile.
        if (m == nullptr || handing_over_ || stack_.given_back()) continue;
        stack_.reapply(*this);
        renderer_.invalidate();
      } else if (sig == SIGWINCH) {
        read_size();
        renderer_.invalidate();
      }
    }
  }
  flush();
  if (m != nullptr && !stack_.given_back()) present(*m);
}

void TerminalBackend::suspend() {
  if (!started_ || stopped_) return;
  // An answer still on its way would reach the child program.
  await_position(machine());
  stack_.give_back(*this, true);
  flush();
  handing_over_ = true;
  set_stop_signal_default(true);
}

void TerminalBackend::resume(Machine& m, int child_signal) {
  if (!started_ || stopped_ || !handing_over_) return;
  set_stop_signal_default(false);
  g_signal_noted = 1;  // look at the pipe whatever came
  handle_signals(&m);
  handing_over_ = false;
  // Ctrl-C and the quit key went to the child too: a child that took them as its own
  // keys (an editor, a pager) and went on keeps this program going; one they ended ends
  // it too, as a shell does. Any other ending signal ends it.
  const int sig = child_time_signal_;
  child_time_signal_ = 0;
  if (sig != 0 && (!(sig == SIGINT || sig == SIGQUIT) || child_signal == sig)) die(sig);
  stack_.take_back(*this);
  renderer_.invalidate();
  read_size();
  present(m);
}

// Everything the run did to the terminal and the process undone, the terminal closed.
void TerminalBackend::release() {
  await_position(machine());  // an answer still on its way would reach the shell
  stack_.unwind(*this);
  flush();
  forget_modes_record();
  g_exit_stack = nullptr;
  g_tty = -1;
  restore_signals();
  ::close(fd_);
  fd_ = -1;
  stopped_ = true;
}

[[noreturn]] void TerminalBackend::die(int sig) {
  release();
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

// The program kept its screen: it stays on the normal screen, the shell's prompt after
// it, and is remembered for the next run. This is also the only frame of a program that
// drew and ended without ever waiting.
void TerminalBackend::keep_last_screen(const Machine& m) {
  term::Renderer painter;
  painter.set_options(term::output_options(caps_, mono_));
  painter.set_size(renderer_.lines(), renderer_.cols());
  const int lines = renderer_.lines() < SCREEN_LINES ? renderer_.lines() : SCREEN_LINES;
  const int cols = renderer_.cols() < SCREEN_COLS ? renderer_.cols() : SCREEN_COLS;
  term::LastScreen last;
  last.cells = m.cells;
  last.line = m.cursor_line < 1 ? 1 : (m.cursor_line > lines ? lines : m.cursor_line);
  last.col = m.cursor_col < 1 ? 1 : (m.cursor_col > cols ? cols : m.cursor_col);
  last.lines = renderer_.lines();
  last.cols = renderer_.cols();
  painter.frame(m.cells, last.col, last.line, CURSOR_UNDERLINE, out_);
  out_ += kDrawingOff;
  term::write_last_screen(screen_path_, last);
}

// Reports the terminal sent before it saw reporting switched off (the release of the
// click that ended the program) must not reach the shell. The answer to a position query
// marks the end of them. What else came was typed for the next program.
std::string TerminalBackend::replies_after_mouse_off() {
  out_ += "\x1b[6n";
  flush();
  std::string got;
  bool seen = false;
  const int64_t deadline = monotonic_ms() + 100;
  pollfd p{fd_, POLLIN, 0};
  while (!seen) {
    const int64_t left = deadline - monotonic_ms();
    if (left <= 0 || ::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    char buf[256];
    const ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r <= 0) break;
    got.append(buf, static_cast<std::size_t>(r));
    term::strip_replies(got, seen);
  }
  return term::strip_replies(got, seen);
}

void TerminalBackend::stop(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(nullptr);
  if (handing_over_) resume(m, 0);
  await_position(m);  // an answer still on its way would reach the shell
  // All but the raw mode, which stays while the terminal's answers are read and the keys
  // typed ahead are pushed back.
  stack_.unwind(*this, 1);
  if (m.drawn && m.cells != start_cells_) keep_last_screen(m);
  // Keys the program did not take (read by a mouse poll after the key that ended it) are
  // the next program's, as the PC's keyboard buffer outlived a program.
  std::string typed_ahead;
  for (std::size_t k = m.keys.size() < key_bytes_.size() ? key_bytes_.size() - m.keys.size() : 0;
       k < key_bytes_.size(); ++k)
    typed_ahead += key_bytes_[k];
  // A sequence begun but not finished when the program ended (GNU screen with the mouse
  // forced on sends a held Esc together with the next key) is read to its end, so no
  // tail of it reaches the shell as typed text.
  while (decoder_.waiting()) {
    pollfd p{fd_, POLLIN, 0};
    unsigned char b;
    if (::poll(&p, 1, decoder_.timeout_ms(monotonic_ms())) <= 0 || ::read(fd_, &b, 1) != 1) break;
    decoder_.feed(&b, 1, monotonic_ms());
  }
  decoder_.tick(monotonic_ms() + term::ESC_TIMEOUT_MS);
  for (term::InputEvent e; decoder_.next(e);)
    if (e.kind == term::InputEvent::Kind::KEY) typed_ahead += e.raw;
  // A run that saw no mouse report skips the round trip.
  if (mouse_ && answers_query_ && mouse_seen_) typed_ahead += replies_after_mouse_off();
  flush();
  // Pushed back while echo is still off, so they are not shown twice; where the system
  // refuses (TIOCSTI is restricted on some kernels) they are lost.
  for (char c : typed_ahead)
    if (::ioctl(fd_, TIOCSTI, &c) != 0) break;
  release();
  if (fatal_signal_ != 0) {
    const int sig = fatal_signal_;
    fatal_signal_ = 0;
    ::signal(sig, SIG_DFL);
    ::raise(sig);
  }
}

}  // namespace

std::unique_ptr<Backend> make_terminal_backend() { return std::make_unique<TerminalBackend>(); }

}  // namespace pc
