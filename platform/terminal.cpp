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
//   ESC [ ? 1049 h / l    alternate screen on (saving the cursor) / off (restoring it)
//   ESC [ ? 25 h / l      cursor shown / hidden
//   ESC [ 2 SP q          block cursor (the PC's insert cursor)
//   ESC [ 0 SP q          the terminal's own cursor style again (only once a block was set)
//   ESC [ line ; col H    cursor to a cell; ESC [ H to the top left
//   ESC [ 2 J             clear the screen
//   ESC [ 0 m             attributes off; ESC [ fg ; bg m colours, ESC [ 0 ; 1 ; 4 ; 7 m
//                         bold, underline, reverse on a monochrome display
//   ESC D                 index: down one line, same column (console text's "\n")
//   CR, BS, BEL           console text's "\r", "\b"; the bell
//
// Life of a run: raw mode first thing (keys typed ahead stay in the tty's queue and are
// read as keys), then the cursor position query, then mouse reporting. Console text
// written before anything is drawn goes out inline at the terminal's own cursor. The
// first frame after the model was drawn on switches to the alternate screen. At stop the
// terminal gets back its modes; a run that changed the screen leaves its final screen on
// the normal screen and keeps it for the next run of the kit on this terminal.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>

#include "machine.h"
#include "term_input.h"
#include "term_output.h"

namespace pc {
namespace {

// ---- what the signal handlers may touch ------------------------------------------------

int g_sig_pipe[2] = {-1, -1};
int g_tty = -1;
struct termios g_saved_termios;
volatile sig_atomic_t g_have_termios = 0;
volatile sig_atomic_t g_on_alt_screen = 0;

// Written by a crash handler as they stand: nothing in a crash handler may build strings.
constexpr char kEmergencyAlt[] =
    "\x1b[?1006l\x1b[?1002l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";
constexpr char kEmergencyInline[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
constexpr char kMouseOn[] = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr char kMouseOff[] = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";

void note_signal(int sig) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(sig);
  if (g_sig_pipe[1] >= 0) (void)!::write(g_sig_pipe[1], &byte, 1);
  errno = saved_errno;
}

void crash_signal(int sig) {
  if (g_tty >= 0) {
    if (g_on_alt_screen) (void)!::write(g_tty, kEmergencyAlt, sizeof kEmergencyAlt - 1);
    else (void)!::write(g_tty, kEmergencyInline, sizeof kEmergencyInline - 1);
    if (g_have_termios) ::tcsetattr(g_tty, TCSANOW, &g_saved_termios);
  }
  ::raise(sig);  // SA_RESETHAND has put the default action back
}

constexpr int kNotedSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};
// The ones that end the program, and that are simply left to their default while a child
// program has the terminal (the terminal is in its normal mode then).
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP};

int64_t monotonic_ms() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

bool starts_with(const char* s, const char* prefix) {
  return std::strncmp(s, prefix, std::strlen(prefix)) == 0;
}

bool env_set(const char* name) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0';
}

// Fewer than 8 colours, judged from the name alone (no terminal database here): the vt
// family, "dumb", and the "-m"/"-mono" variants that terminal databases use for
// monochrome entries.
bool terminal_is_mono() {
  if (env_set("NO_COLOR")) return true;
  if (env_set("COLORTERM")) return false;
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) return true;
  const std::string t(term);
  auto ends = [&](const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return t.size() >= n && t.compare(t.size() - n, n, suffix) == 0;
  };
  if (ends("-m") || ends("-mono") || t.find("-m-") != std::string::npos) return true;
  if (t.size() > 2 && t[0] == 'v' && t[1] == 't' && t[2] >= '0' && t[2] <= '9' &&
      t.find("color") == std::string::npos)
    return true;
  return false;
}

// A terminal that reports the mouse in xterm's SGR form.
bool terminal_has_mouse() {
  const char* forced = std::getenv("PELMORA_MOUSE");
  if (forced != nullptr && std::strcmp(forced, "0") == 0) return false;
  if (forced != nullptr && std::strcmp(forced, "1") == 0) return true;
  const char* term = std::getenv("TERM");
  if (term == nullptr) return false;
  static constexpr const char* kMouseTerms[] = {
      "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot", "wezterm", "vte",
      "gnome", "konsole", "putty", "mintty", "iterm", "contour", "ghostty", "st-"};
  for (const char* prefix : kMouseTerms)
    if (starts_with(term, prefix)) return true;
  return std::strcmp(term, "st") == 0;
}

// ---- the kit's last screen on this terminal --------------------------------------------

struct LastScreen {
  CellGrid cells{};
  int line = 0, col = 0;     // where the terminal's cursor was left
  int lines = 0, cols = 0;   // the terminal's size then
};

constexpr const char* kScreenMagic = "PELMORA-SCREEN 1";

// A directory only this user can read: $XDG_RUNTIME_DIR/pelmora, else /tmp/pelmora-UID.
std::string private_dir() {
  std::string dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') dir = std::string(runtime) + "/pelmora";
  else dir = "/tmp/pelmora-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st{};
  // Someone else's directory, or a link planted in /tmp, is not used.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return dir;
}

std::string last_screen_path(int tty_fd) {
  unsigned int dev = 0;
#ifdef TIOCGDEV
  if (::ioctl(tty_fd, TIOCGDEV, &dev) != 0) dev = 0;
#endif
  if (dev == 0) {
    struct stat st{};
    if (::fstat(tty_fd, &st) != 0) return {};
    dev = static_cast<unsigned int>(st.st_rdev);
  }
  const std::string dir = private_dir();
  if (dir.empty()) return {};
  return dir + "/screen-" + std::to_string(dev);
}

bool read_last_screen(const std::string& path, LastScreen& s) {
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[128 + SCREEN_BYTES];
  std::size_t got = 0;
  for (;;) {
    const ssize_t r = ::read(fd, buf + got, sizeof buf - got);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
    if (got == sizeof buf) break;
  }
  ::close(fd);
  const void* nl = std::memchr(buf, '\n', got < 128 ? got : 128);
  if (nl == nullptr) return false;
  const std::size_t header = static_cast<std::size_t>(static_cast<const char*>(nl) - buf) + 1;
  if (got != header + SCREEN_BYTES) return false;
  const std::string head(buf, header);
  if (!starts_with(head.c_str(), kScreenMagic) ||
      std::sscanf(head.c_str() + std::strlen(kScreenMagic), " %d %d %d %d", &s.line, &s.col,
                  &s.lines, &s.cols) != 4)
    return false;
  for (int i = 0; i < SCREEN_CELLS; ++i) {
    s.cells[static_cast<std::size_t>(i)].ch = static_cast<uint8_t>(buf[header + 2 * i]);
    s.cells[static_cast<std::size_t>(i)].attr = static_cast<uint8_t>(buf[header + 2 * i + 1]);
  }
  return true;
}

void write_last_screen(const std::string& path, const LastScreen& s) {
  if (path.empty()) return;
  std::string data = std::string(kScreenMagic) + " " + std::to_string(s.line) + " " +
                     std::to_string(s.col) + " " + std::to_string(s.lines) + " " +
                     std::to_string(s.cols) + "\n";
  for (const Cell& c : s.cells) {
    data += static_cast<char>(c.ch);
    data += static_cast<char>(c.attr);
  }
  // Written beside and renamed over, so a reader never sees half a screen.
  const std::string tmp = path + "." + std::to_string(::getpid());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const bool ok = ::write(fd, data.data(), data.size()) == static_cast<ssize_t>(data.size());
  ::close(fd);
  if (!ok || ::rename(tmp.c_str(), path.c_str()) != 0) ::unlink(tmp.c_str());
}

// Removes mouse reports and cursor position reports from bytes read at the end of a run;
// what is left was typed for whatever runs next.
std::string strip_reports(const std::string& in, bool& saw_position) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] == '\x1b' && i + 2 < in.size() && in[i + 1] == '[') {
      if (in[i + 2] == 'M' && i + 5 < in.size()) {
        i += 6;
        continue;
      }
      std::size_t j = i + 2;
      const bool sgr = in[j] == '<';
      if (sgr) ++j;
      while (j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';')) ++j;
      if (j < in.size() && ((sgr && (in[j] == 'M' || in[j] == 'm')) || (!sgr && in[j] == 'R'))) {
        if (!sgr) saw_position = true;
        i = j + 1;
        continue;
      }
    }
    out += in[i++];
  }
  return out;
}

// ---- the backend -----------------------------------------------------------------------

constexpr int HOLD_READS = 2;

class TerminalBackend final : public Backend {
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
  void resume(Machine& m) override;
  void stop(Machine& m) override;
  bool headless() const override { return false; }

 private:
  int fd_ = -1;
  struct termios saved_{}, raw_{};
  bool started_ = false, stopped_ = false, given_back_ = false;
  bool mono_ = false;
  bool mouse_ = false;       // reporting wanted (the model's driver is present)
  bool alt_ = false;         // the full-screen take-over has happened
  bool answers_query_ = false;
  term::InputDecoder decoder_;
  term::Renderer renderer_;
  CellGrid start_cells_{};
  int tty_line_ = 0, tty_col_ = 0;  // the terminal's cursor at start, 0 when unknown
  std::string screen_path_;
  std::string out_;
  int fatal_signal_ = 0;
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

  void flush();
  void install_signals();
  void set_ending_signals_default(bool to_default);
  void restore_signals();
  void read_size();
  void query_cursor(Machine& m);
  void handle_signals(Machine* m);
  void read_input(Machine& m);
  bool apply_events(Machine& m);
  void leave_alt_screen();
  void give_back();
  void take_back();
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
                 "no terminal to draw on (/dev/tty: %s); PELMORA_DISPLAY=headless runs "
                 "without one\n",
                 std::strerror(errno));
    return false;
  }
  if (::tcgetattr(fd_, &saved_) != 0) {
    std::fprintf(stderr, "/dev/tty is not a terminal: %s\n", std::strerror(errno));
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  // Raw input at once, so keys typed ahead are kept as keys. ISIG stays: Ctrl-C, Ctrl-Z
  // and the quit key reach the program as the signals any Unix program gets. OPOST stays,
  // so the program's own standard output still ends its lines properly.
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_.c_cc[VMIN] = 0;  // a read returns at once with what is there
  raw_.c_cc[VTIME] = 0;
  ::tcsetattr(fd_, TCSANOW, &raw_);
  g_saved_termios = saved_;
  g_have_termios = 1;
  g_tty = fd_;
  started_ = true;

  install_signals();
  mono_ = terminal_is_mono();
  mouse_ = !m.without_mouse && terminal_has_mouse();
  renderer_.set_mono(mono_);
  read_size();
  screen_path_ = last_screen_path(fd_);

  m.con.video_mode = static_cast<uint8_t>(mono_ ? MODE_MONO : MODE_CO80);
  if (mono_) m.cursor_shape = 0x0B0C;  // the monochrome adapter's normal cursor
  m.mouse.present = mouse_;

  query_cursor(m);
  if (mouse_) out_ += kMouseOn;
  flush();

  // The screen the run starts from: the kit's last one when the terminal still shows it
  // (its cursor is where the last run left it), else a blank screen.
  LastScreen last;
  if (tty_line_ > 0 && read_last_screen(screen_path_, last) && last.line == tty_line_ &&
      last.col == tty_col_ && last.lines == renderer_.lines() && last.cols == renderer_.cols()) {
    m.cells = last.cells;
  } else {
    m.cells.fill(Cell{' ', 0x07});
  }
  if (tty_line_ > 0) {
    m.cursor_line = tty_line_ > SCREEN_LINES ? SCREEN_LINES : tty_line_;
    m.cursor_col = tty_col_ > SCREEN_COLS ? SCREEN_COLS : tty_col_;
  }
  start_cells_ = m.cells;
  return true;
}

void TerminalBackend::install_signals() {
  if (::pipe2(g_sig_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_sig_pipe[0] = g_sig_pipe[1] = -1;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = note_signal;
  for (int sig : kNotedSignals) {
    struct sigaction old{};
    ::sigaction(sig, nullptr, &old);
    // A signal the caller chose to ignore (nohup, a shell's background job) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &sa, &old_actions_[sig]);
    installed_[sig] = true;
  }
  struct sigaction crash{};
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  crash.sa_handler = crash_signal;
  for (int sig : kCrashSignals) {
    ::sigaction(sig, &crash, &old_actions_[sig]);
    installed_[sig] = true;
  }
}

void TerminalBackend::set_ending_signals_default(bool to_default) {
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = to_default ? SIG_DFL : note_signal;
  for (int sig : kEndingSignals)
    if (installed_[sig]) ::sigaction(sig, &sa, nullptr);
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

void TerminalBackend::query_cursor(Machine& m) {
  // Keys already typed ahead would be read with the answer and could not be left for the
  // next program of the script; the query is skipped then (the screen starts blank).
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) != 0) return;
  out_ += "\x1b[6n";
  flush();
  decoder_.expect_cursor_report(true);
  const int64_t deadline = monotonic_ms() + 100;
  for (;;) {
    const int64_t left = deadline - monotonic_ms();
    if (left <= 0) break;
    if (::poll(&p, 1, static_cast<int>(left)) <= 0) break;
    unsigned char buf[64];
    const ssize_t r = ::read(fd_, buf, sizeof buf);
    if (r <= 0) break;
    decoder_.feed(buf, static_cast<std::size_t>(r), monotonic_ms());
    term::InputEvent e;
    bool done = false;
    while (decoder_.next(e)) {
      if (e.kind == term::InputEvent::Kind::CURSOR_REPORT) {
        tty_line_ = e.line;
        tty_col_ = e.col;
        answers_query_ = done = true;
      } else if (e.kind == term::InputEvent::Kind::KEY) {
        note_key(m, e);
      }
    }
    if (done) break;
  }
}

void TerminalBackend::present(const Machine& m) {
  if (!started_ || stopped_ || given_back_ || !m.drawn) return;
  if (!alt_) {
    out_ += "\x1b[?1049h";
    alt_ = true;
    g_on_alt_screen = 1;
    renderer_.invalidate();
  }
  renderer_.frame(m.cells, m.cursor_col, m.cursor_line, m.cursor_shape, out_);
  flush();
}

void TerminalBackend::console_text(const Machine&, const char* text, std::size_t length) {
  if (!started_ || stopped_ || alt_) return;
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    switch (ch) {
      case '\n': out_ += "\x1b" "D"; break;  // down a line, the column kept, as on the PC
      case '\r': out_ += '\r'; break;
      case '\b': out_ += '\b'; break;
      case '\a': break;  // the bell rings through beep()
      default: append_utf8(out_, cp437_to_unicode(ch)); break;
    }
  }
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
        break;
      case term::InputEvent::Kind::MOUSE: {
        if (!mouse_) break;
        mouse_seen_ = true;
        MouseState& ms = m.mouse;
        const int col = e.col < 1 ? 1 : (e.col > SCREEN_COLS ? SCREEN_COLS : e.col);
        const int line = e.line < 1 ? 1 : (e.line > SCREEN_LINES ? SCREEN_LINES : e.line);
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

void TerminalBackend::read_input(Machine& m) {
  // One byte at a time, stopping at the first key or button change: what the program has
  // not asked for stays in the terminal's queue, so keys typed ahead for the next program
  // of a script are left to it.
  if (!m.keys.empty()) return;
  for (;;) {
    unsigned char b;
    const ssize_t r = ::read(fd_, &b, 1);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    decoder_.feed(&b, 1, monotonic_ms());
    if (apply_events(m)) break;
  }
  decoder_.tick(monotonic_ms());
  apply_events(m);
}

void TerminalBackend::poll_input(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(&m);
  if (hold_reads_ > 0) return;  // a button change waits to be seen
  read_input(m);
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
  read_input(m);
}

void TerminalBackend::wait_input(Machine& m, int timeout_ms) {
  if (!started_ || stopped_) return;
  present(m);
  handle_signals(&m);
  if (hold_reads_ > 0) return;  // a button change waits to be seen: no sleeping on it
  read_input(m);
  if (!m.keys.empty() || hold_reads_ > 0) return;
  const int64_t now = monotonic_ms();
  int wait = timeout_ms < 0 ? -1 : timeout_ms;  // poll's -1 waits without a limit
  const int esc = decoder_.timeout_ms(now);
  if (esc >= 0 && (wait < 0 || esc < wait)) wait = esc;
  pollfd p[2] = {{fd_, POLLIN, 0}, {g_sig_pipe[0], POLLIN, 0}};
  const int ready = ::poll(p, g_sig_pipe[0] >= 0 ? 2 : 1, wait);
  if (ready > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) && !(p[0].revents & POLLIN))
    die(SIGHUP);  // the terminal is gone: end as a hang-up ends a program
  handle_signals(&m);
  read_input(m);
}

void TerminalBackend::handle_signals(Machine* m) {
  if (g_sig_pipe[0] < 0) return;
  unsigned char sigs[16];
  for (;;) {
    const ssize_t r = ::read(g_sig_pipe[0], sigs, sizeof sigs);
    if (r <= 0) break;
    for (ssize_t i = 0; i < r; ++i) {
      const int sig = sigs[i];
      switch (sig) {
        case SIGINT:
        case SIGTERM:
        case SIGHUP:
        case SIGQUIT:
          if (m == nullptr) fatal_signal_ = sig;
          else die(sig);
          break;
        case SIGTSTP: {
          if (m == nullptr) break;
          give_back();
          struct sigaction dfl{};
          sigemptyset(&dfl.sa_mask);
          dfl.sa_handler = SIG_DFL;
          struct sigaction mine{};
          ::sigaction(SIGTSTP, &dfl, &mine);
          ::raise(SIGTSTP);  // stops here until the shell continues the job
          ::sigaction(SIGTSTP, &mine, nullptr);
          take_back();
          break;
        }
        case SIGCONT:
          // Continued after a stop that was not ours to prepare (SIGSTOP): the shell may
          // have set its own modes meanwhile.
          if (m != nullptr && !given_back_) take_back();
          break;
        case SIGWINCH:
          read_size();
          renderer_.invalidate();
          break;
        default:
          break;
      }
    }
  }
  if (m != nullptr && !given_back_) present(*m);
}

// Attributes off, the cursor shown in the terminal's own style, the normal screen back.
void TerminalBackend::leave_alt_screen() {
  out_ += "\x1b[0m\x1b[?25h";
  if (renderer_.changed_cursor_style()) out_ += "\x1b[0 q";
  out_ += "\x1b[?1049l";
  g_on_alt_screen = 0;
}

void TerminalBackend::give_back() {
  if (given_back_) return;
  if (mouse_) out_ += kMouseOff;
  if (alt_) leave_alt_screen();
  flush();
  ::tcsetattr(fd_, TCSANOW, &saved_);
  given_back_ = true;
}

void TerminalBackend::take_back() {
  ::tcsetattr(fd_, TCSANOW, &raw_);
  if (mouse_) out_ += kMouseOn;
  if (alt_) {
    out_ += "\x1b[?1049h";
    g_on_alt_screen = 1;
  }
  renderer_.invalidate();
  read_size();
  flush();
  given_back_ = false;
}

void TerminalBackend::suspend() {
  if (!started_ || stopped_) return;
  give_back();
  // The child has the terminal in its normal mode: Ctrl-C and Ctrl-Z act on this program
  // as on any other while it waits.
  set_ending_signals_default(true);
}

void TerminalBackend::resume(Machine& m) {
  if (!started_ || stopped_ || !given_back_) return;
  set_ending_signals_default(false);
  take_back();
  present(m);
}

[[noreturn]] void TerminalBackend::die(int sig) {
  give_back();
  stopped_ = true;
  restore_signals();
  ::close(fd_);
  g_tty = -1;
  fd_ = -1;
  ::signal(sig, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(sig);
  ::_exit(128 + sig);
}

void TerminalBackend::stop(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(nullptr);
  if (given_back_) take_back();
  if (mouse_) out_ += kMouseOff;
  if (alt_) {
    leave_alt_screen();
    if (m.cells != start_cells_) {
      // The program kept its screen: it stays on the normal screen, the shell's prompt
      // after it, and is remembered for the next run.
      term::Renderer painter;
      painter.set_mono(mono_);
      painter.set_size(renderer_.lines(), renderer_.cols());
      const int lines = renderer_.lines() < SCREEN_LINES ? renderer_.lines() : SCREEN_LINES;
      const int cols = renderer_.cols() < SCREEN_COLS ? renderer_.cols() : SCREEN_COLS;
      LastScreen last;
      last.cells = m.cells;
      last.line = m.cursor_line < 1 ? 1 : (m.cursor_line > lines ? lines : m.cursor_line);
      last.col = m.cursor_col < 1 ? 1 : (m.cursor_col > cols ? cols : m.cursor_col);
      last.lines = renderer_.lines();
      last.cols = renderer_.cols();
      painter.frame(m.cells, last.col, last.line, 0x0607, out_);
      out_ += "\x1b[0m\x1b[?25h";
      write_last_screen(screen_path_, last);
    }
  }
  // Keys the program did not take (read by a mouse poll after the key that ended it) are
  // the next program's, as the PC's keyboard buffer outlived a program.
  std::string typed_ahead;
  for (std::size_t k = m.keys.size() < key_bytes_.size() ? key_bytes_.size() - m.keys.size() : 0;
       k < key_bytes_.size(); ++k)
    typed_ahead += key_bytes_[k];
  if (mouse_ && answers_query_ && mouse_seen_) {
    // Reports the terminal sent before it saw reporting switched off (the release of the
    // click that ended the program) must not reach the shell. The answer to a position
    // query marks the end of them. A run that saw no mouse report skips the round trip.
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
      strip_reports(got, seen);
    }
    typed_ahead += strip_reports(got, seen);
  }
  flush();
  // Pushed back while echo is still off, so they are not shown twice; where the system
  // refuses (TIOCSTI is restricted on some kernels) they are lost.
  for (char c : typed_ahead)
    if (::ioctl(fd_, TIOCSTI, &c) != 0) break;
  ::tcsetattr(fd_, TCSANOW, &saved_);
  g_have_termios = 0;
  g_tty = -1;
  restore_signals();
  ::close(fd_);
  fd_ = -1;
  stopped_ = true;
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
