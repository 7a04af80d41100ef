// The terminal display: shows the machine model on the controlling terminal (/dev/tty)
// and feeds it the terminal's keys and mouse. Standard input and output stay the
// program's own streams.
//
// Every sequence this file (and the renderer in output.cpp) sends:
//   ESC [ 6 n             ask for the cursor position (ESC [ line ; col R): at start only
//                         where a kept screen of this session may still show; with the
//                         first frame only on a terminal without line-absolute moves;
//                         before a child gets the terminal; and as a barrier after mouse
//                         reporting at stop
//   ESC [ ? 1000 h / l    mouse button reporting on / off
//   ESC [ ? 1002 h / l    also report motion while a button is held (drag) on / off
//   ESC [ ? 1006 h / l    SGR form of the reports (ESC [ < b ; col ; line M/m) on / off
//   ESC [ ? 1049 h / l    alternate screen on (saving the cursor) / off (restoring it),
//                         where terminfo gives the terminal one (smcup)
//   ESC 7 / ESC 8         the cursor's place saved at the take-over (and again after Ctrl-Z
//                         and fg) / put back at the end
//   ESC [ n d             to line n, the column kept (terminfo's vpa): a kept screen's
//                         cursor on the exit line at the start column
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
//                         changes): 30-37/90-97 and 40-47/100-107 in the terminal's own
//                         palette, 38;5;n / 48;5;n or 38;2;r;g;b / 48;2;r;g;b for the
//                         PC's colours; ESC [ 0 ; 1 ; 4 ; 7 m
//                         bold, underline, reverse on a monochrome display
//   ESC D                 index: down one line, same column (console text's "\n")
//   CR, BS, BEL           console text's "\r", "\b"; the bell
//
// The run's steps, in the order start() and stop() take them (each change of the terminal
// is pushed with its undo onto the exit stack, exit_stack.h, so the end of the run, a
// child program given the terminal, Ctrl-Z, an ending signal, a hang-up and a crash all
// undo that one stack):
//   start: open /dev/tty; read the terminal's description; the modes record (modes.h);
//          raw mode (keys typed ahead stay in the tty's queue and are read as keys);
//          signals (signals.h); Meta sends ESC; mouse reporting.
//   first read of the console's state: the screen the run starts from (kept.h).
//   first frame: the cursor query where needed (position.h), the cursor's place
//          saved, the alternate screen, drawing state.
//   stop:  an outstanding answer taken (up to CursorQuery::LATE_MS after the question);
//          everything but raw mode undone; the kept screen painted, the cursor placed and
//          the screen recorded; keys typed ahead pushed back (typeahead.h); raw mode
//          undone; signals restored; the modes record removed; /dev/tty closed.
// Console text written before anything is drawn goes out inline at the terminal's own
// cursor.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "../system/exit_stack.h"
#include "../pc/machine.h"
#include "caps.h"
#include "handover.h"
#include "input.h"
#include "kept.h"
#include "keys.h"
#include "modes.h"
#include "output.h"
#include "position.h"
#include "replies.h"
#include "signals.h"
#include "typeahead.h"

namespace pc {
namespace {

// The bytes of the terminal changes, for the exit stack.
constexpr std::string_view kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// The full screen: the cursor's place saved (ESC 7; put back by ESC 8 or, after a child
// that may have saved its own, where the terminal said it was), and the terminal's
// alternate screen where it has one. The kit's screen is erased before it is left: a
// terminal that ignores the alternate screen (GNU screen by default, xterm with
// titeInhibit) then shows a clean screen with the cursor back in its place, so what the
// script prints next starts on a clean line.
constexpr std::string_view kCursorSave = "\x1b" "7";
constexpr std::string_view kCursorBack = "\x1b" "8";
constexpr std::string_view kAltScreenOn = "\x1b[?1049h";
constexpr std::string_view kAltScreenOff = "\x1b[2J\x1b[?1049l";
constexpr std::string_view kScreenErase = "\x1b[2J";
// Meta and Alt send ESC before the key (xterm's metaSendsEscape and altSendsEscape)
// instead of setting the eighth bit, the terminal's own settings saved and put back.
constexpr std::string_view kMetaOn = "\x1b[?1036;1039s\x1b[?1036;1039h";
constexpr std::string_view kMetaOff = "\x1b[?1036;1039r";
// Drawing leaves colours set and the cursor hidden; the renderer sets both again.
constexpr std::string_view kDrawingOff = "\x1b[0m\x1b[?25h";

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
  void take_typed_keys(Machine& m) override;
  void wait_input(Machine& m, int timeout_ms) override;
  bool wait_input_or(Machine& m, int fd) override;
  bool sleep_until_input(Machine& m, int wait, int data_fd);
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
  bool lf_adds_cr_ = false;
  term::Capabilities caps_;
  // The undo of the cursor's save (the exit stack holds a view of it, at cursor_change_).
  std::string cursor_back_;
  std::size_t cursor_change_ = 0;
  // Where the model's cursor stood at start: the terminal's start place, wherever that is.
  int start_col_ = 1, start_line_ = 1;
  bool start_screen_looked_ = false;
  // This terminal session let a question go unanswered: it is not asked again.
  std::string session_, silent_path_;
  bool silent_ = false;
  bool mouse_ = false;  // reporting wanted (the model's driver is present)
  bool alt_ = false;    // the full-screen take-over has happened
  bool cursor_style_pushed_ = false;
  term::CursorQuery position_;
  term::Handover handover_;
  term::SignalWatch signals_;
  term::ModesRecordKeeper modes_record_;
  term::KeptScreen kept_;
  term::TypedAhead typed_ahead_;
  term::ExitStack stack_;
  term::InputDecoder decoder_;
  term::TerminfoKeys keys_;  // the exit stack holds views of its keypad strings
  term::Renderer renderer_;
  CellGrid start_cells_{};
  std::string out_;
  int fatal_signal_ = 0;  // noted during stop: ends the program once it has stopped
  // A button changed: nothing more is read until the program has read the mouse twice,
  // or a click whose press and release came together would go unseen. Twice, because a
  // polling pass may test the right button and then the left one.
  int hold_reads_ = 0;
  bool mouse_seen_ = false;  // a mouse report arrived during the run
  void note_key(Machine& m, const term::InputEvent& e) {
    m.keys.push_back(KeyEvent{e.word, e.alt, e.text});
    typed_ahead_.noted(e.raw);
  }

  // TerminalPort: the exit stack's bytes go out with the frame's; modes are set once what
  // came before them has been written.
  void send(std::string_view bytes) override { out_ += bytes; }
  void set_modes(const termios& modes) override {
    flush();
    if (::tcsetattr(fd_, TCSANOW, &modes) != 0) modes_failed_ = true;
  }

  void flush();
  void push(const term::TerminalChange& change) { stack_.push(change, *this); }
  bool open_tty();
  void read_size();
  void query_cursor();
  void await_position(Machine& m, int64_t until_ms);
  void await_late_answer(Machine& m) {
    await_position(m, position_.asked_at() + term::CursorQuery::LATE_MS);
  }
  void take_position(Machine& m, const term::InputEvent& e);
  void settle_cursor(Machine& m, int wait_ms) override;
  void start_screen(Machine& m);
  void cursor_back_to(std::string bytes);
  void handle_signals(Machine* m, bool look = false);
  void stopped_by_user();
  bool read_input(Machine& m, bool readable);
  bool apply_events(Machine& m);
  std::string unread_typed_ahead(const Machine& m);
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

// The terminal, its modes and its description; false with a message when there is no
// display to be had.
bool TerminalBackend::open_tty() {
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
  if (caps_.palette_unknown)
    std::fprintf(stderr, "%s: PELMORA_PALETTE: not pc or terminal: '%s'\n", program_name(),
                 visible(env.palette).c_str());
  if (!caps_.display) {
    std::fprintf(stderr,
                 "%s: the terminal (TERM=%s) cannot place its cursor; PELMORA_DISPLAY=headless "
                 "runs without one\n",
                 program_name(), visible(env.term == nullptr ? "" : env.term).c_str());
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool TerminalBackend::start(Machine& m) {
  if (!open_tty()) return false;
  modes_record_.open(fd_, saved_);
  // Raw input at once, so keys typed ahead are kept as keys. ISIG stays: Ctrl-C, Ctrl-Z
  // and the quit key reach the program as the signals any Unix program gets. OPOST stays,
  // so the program's own standard output still ends its lines properly.
  raw_ = saved_;
  raw_.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  raw_.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw_.c_cc[VMIN] = 0;  // a read returns at once with what is there
  raw_.c_cc[VTIME] = 0;
  push({.set = {}, .undo = {}, .set_modes = &raw_, .undo_modes = &saved_});
  if (modes_failed_) {
    std::fprintf(stderr, "%s: /dev/tty: cannot set the terminal's modes: %s\n", program_name(),
                 std::strerror(errno));
    release();
    return false;
  }
  started_ = true;
  signals_.install(&stack_, fd_);

  mono_ = !caps_.colour;
  mouse_ = !m.without_mouse && caps_.mouse;
  // OPOST stays on (see above): where it turns LF into CR LF a frame's line ends are one byte.
  lf_adds_cr_ = (raw_.c_oflag & OPOST) && (raw_.c_oflag & ONLCR);
  renderer_.set_options(term::output_options(caps_, mono_, lf_adds_cr_));
  decoder_.set_charset(caps_.charset);
  keys_ = term::read_terminfo_keys(std::getenv("TERM"));
  for (const auto& k : keys_.keys) decoder_.add_key(k.bytes, k.word);
  decoder_.set_escape_delay(term::escape_delay_ms(std::getenv("ESCDELAY"), ::cfgetospeed(&saved_)));
  read_size();
  session_ = term::session_of(fd_);
  silent_path_ = term::terminal_file(fd_, "silent");
  silent_ = term::session_is_silent(silent_path_, session_);
  kept_.open(fd_, session_);
  m.con.video_mode = static_cast<uint8_t>(mono_ ? MODE_MONO : MODE_CO80);
  if (mono_) m.cursor_shape = CURSOR_MONO_UNDERLINE;
  m.mouse.present = mouse_;

  if (caps_.xterm_modes) push({.set = kMetaOn, .undo = kMetaOff});
  if (!keys_.keypad_on.empty()) push({.set = keys_.keypad_on, .undo = keys_.keypad_off});
  if (mouse_) push({.set = kMouseOn, .undo = kMouseOff});
  flush();
  m.cells.fill(Cell{' ', 0x07});
  start_cells_ = m.cells;
  start_col_ = m.cursor_col;
  start_line_ = m.cursor_line;
  return true;
}

// The program reads the console's state (its start state, before it draws): the first
// time, the screen the run starts from is settled.
void TerminalBackend::settle_cursor(Machine& m, int wait_ms) {
  if (!start_screen_looked_) start_screen(m);
  if (position_.outstanding())
    await_position(m, std::min(position_.asked_at() + term::CursorQuery::ANSWER_MS,
                               monotonic_ms() + wait_ms));
}

// The screen the run starts from: the kit's last one when the terminal still shows it
// (its cursor is where the last run of this session left it), else a blank screen. Only
// a record of this session asks the terminal, and waits for its answer (ANSWER_MS); a
// later answer is still taken as the answer when it comes.
void TerminalBackend::start_screen(Machine& m) {
  start_screen_looked_ = true;
  if (m.drawn || !kept_.candidate(renderer_.lines(), renderer_.cols())) return;
  query_cursor();
  flush();
  if (!position_.outstanding()) return;
  await_position(m, position_.asked_at() + term::CursorQuery::ANSWER_MS);
  if (position_.known() &&
      kept_.applies(renderer_.lines(), renderer_.cols(), position_.line(), position_.col())) {
    m.cells = kept_.cells();
    start_cells_ = m.cells;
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
  if (!caps_.answers_position || silent_) return;
  pollfd p{fd_, POLLIN, 0};
  if (::poll(&p, 1, 0) != 0) return;
  out_ += "\x1b[6n";
  decoder_.expect_cursor_report(true);
  position_.asked(monotonic_ms());
}

// The answer, the moment it is needed, waited for until until_ms: keys that come before it
// are kept as keys, and an answer that comes later is still taken as the answer.
void TerminalBackend::await_position(Machine& m, int64_t until_ms) {
  pollfd p{fd_, POLLIN, 0};
  while (position_.outstanding()) {
    const int64_t left = until_ms - monotonic_ms();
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
}

void TerminalBackend::take_position(Machine& m, const term::InputEvent& e) {
  position_.answered(e.line, e.col);
  // The model's cursor starts where the terminal's stands, unless the program has
  // placed it already.
  if (!m.drawn && m.cursor_line == start_line_ && m.cursor_col == start_col_) {
    m.cursor_line = start_line_ = std::min(position_.line(), SCREEN_LINES);
    m.cursor_col = start_col_ = std::min(position_.col(), SCREEN_COLS);
  }
}

void TerminalBackend::cursor_back_to(std::string bytes) {
  cursor_back_ = std::move(bytes);
  stack_.set_undo(cursor_change_, cursor_back_);
}

void TerminalBackend::present(const Machine& m) {
  if (!started_ || stopped_ || stack_.given_back() || !m.drawn) return;
  if (!alt_) {
    // Where the cursor stands is a number the run needs only to leave its screen on a
    // terminal that cannot move to a line and keep the column (the start column is
    // otherwise the saved place's, ESC 8 and a line-absolute move), or to hand the terminal
    // to a child (asked then, suspend()). Asking costs the end of the run a wait for the
    // answer, up to LATE_MS where none comes. It is asked with the take-over and taken
    // when it comes: the frame does not wait for it.
    if (!caps_.line_absolute && !position_.known() && !position_.outstanding()) query_cursor();
    cursor_back_ = kCursorBack;
    cursor_change_ = stack_.size();
    push({.set = kCursorSave, .undo = cursor_back_, .kept_for_child = true, .snapshot = true});
    push({.set = caps_.alt_screen ? kAltScreenOn : std::string_view(),
          .undo = caps_.alt_screen ? kAltScreenOff : kScreenErase, .kept_for_child = true});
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
    push({.set = {}, .undo = caps_.cursor_style_reset});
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

std::tm TerminalBackend::now() { return wall_clock_time(); }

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

void TerminalBackend::take_typed_keys(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(&m);  // Ctrl-C ends a program busy with a big folder, too
  if (hold_reads_ > 0) return;
  if (!read_input(m, false)) die(SIGHUP);
  if (m.keys.empty() && decoder_.waiting()) {
    // A lone Esc is told from the start of a longer key only by the time that follows it.
    pollfd p{fd_, POLLIN, 0};
    ::poll(&p, 1, decoder_.timeout_ms(monotonic_ms()));
    if (!read_input(m, false)) die(SIGHUP);
  }
}

void TerminalBackend::wait_input(Machine& m, int timeout_ms) {
  if (!started_ || stopped_) return;
  present(m);
  handle_signals(&m);
  if (hold_reads_ > 0) return;  // a button change waits to be seen: no sleeping on it
  if (!read_input(m, false)) die(SIGHUP);
  if (!m.keys.empty() || hold_reads_ > 0) return;
  sleep_until_input(m, timeout_ms < 0 ? WAIT_FOREVER : timeout_ms, -1);
}

bool TerminalBackend::wait_input_or(Machine& m, int data_fd) {
  if (!started_ || stopped_) return stream_ready(data_fd, WAIT_FOREVER);
  present(m);
  handle_signals(&m);
  if (hold_reads_ == 0 && !read_input(m, false)) die(SIGHUP);
  // A key or a button change the program has not seen yet: only a look at the stream.
  return sleep_until_input(m, !m.keys.empty() || hold_reads_ > 0 ? 0 : WAIT_FOREVER, data_fd);
}

// Sleeps until the terminal, data_fd (when not -1) or a signal has something, or wait ms
// have passed (less while a sequence waits for its ESCDELAY), then takes what came;
// whether data_fd is ready.
bool TerminalBackend::sleep_until_input(Machine& m, int wait, int data_fd) {
  const int esc = decoder_.timeout_ms(monotonic_ms());
  if (esc >= 0 && (wait < 0 || esc < wait)) wait = esc;
  // A descriptor of -1 (no data stream, no signal pipe) is left out by poll.
  pollfd p[3] = {{fd_, POLLIN, 0}, {signals_.wake_fd(), POLLIN, 0}, {data_fd, POLLIN, 0}};
  const int ready = ::poll(p, 3, wait);
  // The terminal is gone (its window closed): end as a hang-up ends a program, also
  // where SIGHUP itself is ignored, rather than wait on a terminal that never answers.
  if (ready > 0 && (p[0].revents & (POLLHUP | POLLERR | POLLNVAL))) die(SIGHUP);
  handle_signals(&m);
  if (hold_reads_ == 0 && !read_input(m, ready > 0 && (p[0].revents & POLLIN))) die(SIGHUP);
  return ready > 0 && p[2].revents != 0;
}

// m is nullptr while the run stops: an ending signal then ends it once it has stopped.
void TerminalBackend::handle_signals(Machine* m, bool look) {
  const std::string sigs = signals_.take(look);
  if (sigs.empty()) return;
  for (const char c : sigs) {
    const int sig = static_cast<unsigned char>(c);
    switch (term::kind_of(sig)) {
      case term::SignalKind::ENDING:
        if (handover_.active()) handover_.noted(sig);
        else if (m == nullptr) fatal_signal_ = sig;
        else die(sig);
        break;
      case term::SignalKind::STOP:
        if (m != nullptr && !handover_.active()) stopped_by_user();
        break;
      case term::SignalKind::CONTINUE:
        // Continued after a stop that was not ours to prepare (SIGSTOP): the shell may
        // have set its own modes meanwhile.
        if (m == nullptr || handover_.active() || stack_.given_back()) break;
        stack_.reapply(*this);
        renderer_.invalidate();
        break;
      case term::SignalKind::RESIZE:
        read_size();
        renderer_.invalidate();
        break;
      case term::SignalKind::CRASH:
      case term::SignalKind::NONE: break;
    }
  }
  flush();
  if (m != nullptr && !stack_.given_back()) present(*m);
}

// Ctrl-Z: the terminal given back, the process stopped as the shell's job, and the
// terminal taken again when the shell continues it.
void TerminalBackend::stopped_by_user() {
  await_late_answer(machine());  // an answer still on its way would reach the shell
  stack_.give_back(*this, false);
  flush();
  struct sigaction dfl{};
  sigemptyset(&dfl.sa_mask);
  dfl.sa_handler = SIG_DFL;
  struct sigaction mine{};
  ::sigaction(SIGTSTP, &dfl, &mine);
  ::raise(SIGTSTP);  // stops here until the shell continues the job
  ::sigaction(SIGTSTP, &mine, nullptr);
  // The shell wrote its lines ("[1]+ Stopped") meanwhile: the cursor's place is noted
  // again where the shell left it, and the run ends there.
  position_.forget();
  if (alt_) cursor_back_to(std::string(kCursorBack));
  stack_.take_back(*this);
  renderer_.invalidate();
  read_size();
}

void TerminalBackend::suspend() {
  if (!started_ || stopped_) return;
  // The child may save a cursor place of its own over the run's (ESC 7): the run's start
  // place is learned now, by number, to be put back by it afterwards. The question is
  // asked from the saved place; the screen is drawn whole again after the child.
  if (alt_ && !position_.known() && !position_.outstanding()) {
    const std::size_t before = out_.size();
    out_ += kCursorBack;
    query_cursor();
    if (!position_.outstanding()) out_.resize(before);  // not asked: the cursor stays
    flush();
  }
  // An answer still on its way would reach the child program.
  await_late_answer(machine());
  stack_.give_back(*this, true);
  flush();
  handover_.begin();
  signals_.stop_signal_default(true);
}

void TerminalBackend::resume(Machine& m, int child_signal) {
  if (!started_ || stopped_ || !handover_.active()) return;
  signals_.stop_signal_default(false);
  handle_signals(&m, true);
  if (const int sig = handover_.end(child_signal); sig != 0) die(sig);
  // The child may have saved a cursor place of its own: the run's start place is put
  // back by the number where the terminal gave it.
  if (alt_ && position_.known())
    cursor_back_to("\x1b[" + std::to_string(position_.line()) + ";" +
                   std::to_string(position_.col()) + "H");
  stack_.take_back(*this);
  renderer_.invalidate();
  read_size();
  present(m);
}

// Everything the run did to the terminal and the process undone, the terminal closed.
void TerminalBackend::release() {
  await_late_answer(machine());  // an answer still on its way would reach the shell
  stack_.unwind(*this);
  flush();
  modes_record_.forget();
  signals_.restore();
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

// Reports the terminal sent before it saw reporting switched off (the release of the
// click that ended the program) must not reach the shell. The answer to a position query
// marks the end of them; over a slow link it is waited for as long as any answer
// (CursorQuery::LATE_MS), or it would reach the shell itself. What else came was typed
// for the next program.
std::string TerminalBackend::replies_after_mouse_off() {
  out_ += "\x1b[6n";
  flush();
  std::string got;
  bool seen = false;
  const int64_t deadline = monotonic_ms() + term::CursorQuery::LATE_MS;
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

// What was typed but not taken: keys read by a mouse poll after the key that ended the
// program, and a sequence begun but not finished when it ended (GNU screen with the mouse
// forced on sends a held Esc together with the next key), read to its end so no tail of
// it reaches the shell as typed text.
std::string TerminalBackend::unread_typed_ahead(const Machine& m) {
  std::string typed = typed_ahead_.untaken(m.keys.size());
  while (decoder_.waiting()) {
    pollfd p{fd_, POLLIN, 0};
    unsigned char b;
    if (::poll(&p, 1, decoder_.timeout_ms(monotonic_ms())) <= 0 || ::read(fd_, &b, 1) != 1) break;
    decoder_.feed(&b, 1, monotonic_ms());
  }
  decoder_.settle();
  for (term::InputEvent e; decoder_.next(e);)
    if (e.kind == term::InputEvent::Kind::KEY) typed += e.raw;
  // A run that saw no mouse report skips the round trip, and so does a terminal session
  // that lets questions go unanswered.
  if (mouse_ && caps_.answers_position && !silent_ && mouse_seen_) typed += replies_after_mouse_off();
  return typed;
}

void TerminalBackend::stop(Machine& m) {
  if (!started_ || stopped_) return;
  handle_signals(nullptr);
  if (handover_.active()) resume(m, 0);
  await_late_answer(m);  // an answer still on its way would reach the shell
  if (position_.outstanding()) {
    term::note_silent_session(silent_path_, session_);
    silent_ = true;
  }
  // All but the raw mode, which stays while the terminal's answers are read and the keys
  // typed ahead are pushed back.
  stack_.unwind(*this, 1);
  if (m.drawn && m.cells != start_cells_) {
    // A run that never waited sent no frame: its start place is saved here.
    if (!alt_) out_ += kCursorSave;
    kept_.paint(m.cells, m.cursor_col, m.cursor_line, term::output_options(caps_, mono_, lf_adds_cr_),
                renderer_.lines(), renderer_.cols(), out_);
    const term::ExitPlace place = term::exit_place(m.cursor_col, m.cursor_line, start_col_,
                                                   start_line_, position_, caps_.line_absolute);
    out_ += place.bytes;
    out_ += kDrawingOff;
    kept_.record(place.line, place.col);
  } else if (alt_ && !caps_.alt_screen) {
    kept_.forget();  // erased from the only screen there is
  }
  const std::string typed_ahead = unread_typed_ahead(m);
  flush();
  // Pushed back while echo is still off, so they are not shown twice.
  term::push_back_input(fd_, typed_ahead);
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
