// A lagging terminal: each case runs one program on a pseudo-terminal whose other end this
// harness plays, as a terminal behind a slow link would. The terminal's replies (its
// answers to the cursor position query, ESC [ 6 n) and the keys reach the program `delay`
// milliseconds after they were sent, or the answers never come. A small screen model
// follows the program's output, so the cursor's place at the end is known.
//
// In each case a stand-in for the shell starts the program in the foreground of the
// terminal's session and, once it has ended and every delayed byte has arrived, reads
// what is left on the terminal's input: that is what the shell would take as typed.
// Checked per case: nothing is left, the program's exit code (the keys were taken as
// sent), the cursor where the manual says, and the program's output.
//
// Usage: lagterm BIN_DIR [--split | --table]   (--split: only the case of a key whose bytes
// come 100 ms apart, read as one key within ESCDELAY; --table: the same cases, and a table
// of them at the end, program by delay)
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace {

constexpr int LINES = 25, COLS = 80;
constexpr int NEVER = -1;
// The shell's cursor when the program starts: after "$ " on the top line (a script run
// after `clear`). An answer from there, ESC [ 1 ; 3 R, has the shape of a modified F3.
constexpr int START_LINE = 1, START_COL = 3;

int64_t now_ms() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// What of the terminal the checks need: the cursor, the saved cursors and the screens.
struct ScreenModel {
  int line = START_LINE, col = START_COL;
  int saved_line = START_LINE, saved_col = START_COL;      // ESC 7
  int alt_saved_line = START_LINE, alt_saved_col = START_COL;  // ESC [ ? 1049 h
  bool wrap_next = false;
  int queries = 0;
  std::string pending;  // an escape sequence not finished yet
  std::vector<std::string> answers;  // to the queries of the last feed, where each was asked

  // Returns the number of position queries in bytes.
  int feed(const std::string& bytes) {
    int asked = 0;
    answers.clear();
    for (char ch : bytes) {
      const auto c = static_cast<unsigned char>(ch);
      if (!pending.empty()) {
        pending += ch;
        if (finish(asked)) pending.clear();
        continue;
      }
      if (c == 0x1b) {
        pending = ch;
      } else if (c == '\r') {
        col = 1;
        wrap_next = false;
      } else if (c == '\n') {
        if (line < LINES) ++line;
        wrap_next = false;
      } else if (c == '\b') {
        if (col > 1) --col;
        wrap_next = false;
      } else if (c >= 0x20 && (c < 0x80 || c >= 0xC0)) {  // a character (UTF-8 lead byte)
        if (wrap_next) {
          col = 1;
          if (line < LINES) ++line;
          wrap_next = false;
        }
        if (col < COLS) ++col;
        else wrap_next = true;
      }
    }
    queries += asked;
    return asked;
  }

  // True when pending is a whole sequence (and acted on).
  bool finish(int& asked) {
    const std::string& s = pending;
    if (s.size() == 2) {
      if (s[1] == '[' || s[1] == '(' || s[1] == ')') return false;
      if (s[1] == '7') saved_line = line, saved_col = col;
      if (s[1] == '8') line = saved_line, col = saved_col, wrap_next = false;
      if (s[1] == 'D' && line < LINES) ++line;
      return true;
    }
    if (s[1] == '(' || s[1] == ')') return true;
    const char final_byte = s.back();
    if (final_byte < 0x40 || final_byte > 0x7e) return false;
    std::string params = s.substr(2, s.size() - 3);
    const bool priv = !params.empty() && params[0] == '?';
    if (priv) params.erase(0, 1);
    std::vector<int> p;
    {
      int v = 0;
      bool any = false;
      for (char c : params) {
        if (c >= '0' && c <= '9') v = v * 10 + (c - '0'), any = true;
        else if (c == ';') p.push_back(any ? v : 0), v = 0, any = false;
      }
      p.push_back(any ? v : 0);
    }
    auto arg = [&](std::size_t i, int dflt) { return i < p.size() && p[i] > 0 ? p[i] : dflt; };
    auto clamp = [](int v, int hi) { return v < 1 ? 1 : (v > hi ? hi : v); };
    wrap_next = false;
    if (priv) {
      if (params.rfind("1049", 0) == 0 && final_byte == 'h') alt_saved_line = line, alt_saved_col = col;
      if (params.rfind("1049", 0) == 0 && final_byte == 'l') line = alt_saved_line, col = alt_saved_col;
      return true;
    }
    switch (final_byte) {
      case 'H': case 'f': line = clamp(arg(0, 1), LINES); col = clamp(arg(1, 1), COLS); break;
      case 'd': line = clamp(arg(0, 1), LINES); break;
      case 'G': col = clamp(arg(0, 1), COLS); break;
      case 'A': line = clamp(line - arg(0, 1), LINES); break;
      case 'B': line = clamp(line + arg(0, 1), LINES); break;
      case 'C': col = clamp(col + arg(0, 1), COLS); break;
      case 'D': col = clamp(col - arg(0, 1), COLS); break;
      case 'n':
        if (arg(0, 0) == 6) {
          ++asked;
          answers.push_back("\x1b[" + std::to_string(line) + ";" + std::to_string(col) + "R");
        }
        break;
      default: break;
    }
    return true;
  }
};

// True when the program on the terminal has turned echo and line editing off (the
// master's side reads the settings of the pair).
bool program_has_terminal(int master) {
  termios t{};
  return tcgetattr(master, &t) == 0 && (t.c_lflag & (ICANON | ECHO)) == 0;
}

struct Case {
  std::string name{};
  std::string row{}, column{};  // the case's row and its delay's column in the --table
  std::vector<std::string> argv{};  // argv[0] is the program's name in BIN_DIR
  int delay = 0;                      // ms for keys and replies; answers NEVER: not answered
  bool answers = true;
  std::vector<std::string> keys{};  // typed once the program has drawn, 60 ms apart
  int want_exit = 0;
  int want_line = 0, want_col = 0;
  std::string want_out{};  // a text the program's standard output holds
  std::vector<std::string> env{};
  int split_ms = 0;  // the keys' bytes one by one, this far apart
  bool together = false;  // the keys in one write, as typed ahead all at once
  // Cursor position questions the session's runs ask: a run that needs no number asks
  // none, and so its end waits for no answer, also on a terminal that never answers.
  int want_queries = 0;
  bool capture_out = false;  // standard output to the harness, not the terminal
  // Run in a new session on the same terminal after the case's own run: what it shows
  // must not hold next_absent (the first session's kept screen); its exit code is
  // want_exit too.
  std::vector<std::string> next_argv{};
  std::string next_absent{};
  bool next_keeps = true;  // the next run keeps its screen too; if not, no record is left
  // Run in the same session right after argv, as a script's next line: both must end with
  // want_exit.
  std::vector<std::string> then_argv{};
};

struct Result {
  int exit_code = -1;
  std::string left;  // what the shell would read
  std::string out;
  int line = 0, col = 0;
  int queries = 0;
  bool timed_out = false;
  bool stale_shown = false;
  bool record_left = false;  // a kept-screen record in the runtime folder at the end
};

std::string visible(const std::string& s) {
  std::string v;
  for (unsigned char c : s) {
    if (c == 0x1b) v += "\\e";
    else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      v += buf;
    } else v += static_cast<char>(c);
  }
  return v;
}

// The shell's stand-in, inside the terminal's session: runs the program in the
// foreground, then waits for late bytes and reads what is left. Writes to report:
// the exit code, then what was left.
[[noreturn]] void shell_side(const std::string& bin, const Case& c, const std::string& slave,
                             const std::string& dir, int report, int out_fd) {
  setsid();
  const int tty = open(slave.c_str(), O_RDWR);
  if (tty < 0) _exit(120);
  ioctl(tty, TIOCSCTTY, 0);
  winsize ws{};
  ws.ws_row = LINES;
  ws.ws_col = COLS;
  ioctl(tty, TIOCSWINSZ, &ws);
  signal(SIGTTOU, SIG_IGN);
  // The case's program, then (in the same session, as the script's next line) then_argv's:
  // the first whose exit code is not the one wanted is the one reported.
  int code = 0;
  for (const std::vector<std::string>* argv : {&c.argv, &c.then_argv}) {
    if (argv->empty()) continue;
    const pid_t pid = fork();
    if (pid == 0) {
      setpgid(0, 0);
      tcsetpgrp(tty, getpid());
      signal(SIGTTOU, SIG_DFL);
      dup2(tty, 0);
      dup2(c.capture_out ? out_fd : tty, 1);
      dup2(tty, 2);
      close(tty);
      clearenv();
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("PATH", "/usr/bin:/bin", 1);
      setenv("HOME", dir.c_str(), 1);
      setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
      for (const std::string& e : c.env) putenv(const_cast<char*>(e.c_str()));
      std::vector<std::string> args = *argv;
      args[0] = bin + "/" + args[0];
      std::vector<char*> av;
      for (std::string& a : args) av.push_back(a.data());
      av.push_back(nullptr);
      execv(av[0], av.data());
      _exit(121);
    }
    setpgid(pid, pid);
    tcsetpgrp(tty, pid);
    int status = 0;
    waitpid(pid, &status, 0);
    tcsetpgrp(tty, getpgrp());
    code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (code != c.want_exit) break;
  }
  // Every byte the terminal still sends arrives within the delay.
  usleep(static_cast<useconds_t>((c.delay > 0 ? c.delay : 0) + 300) * 1000);
  termios t{};
  tcgetattr(tty, &t);
  cfmakeraw(&t);
  t.c_cc[VMIN] = 0;
  t.c_cc[VTIME] = 0;
  tcsetattr(tty, TCSANOW, &t);
  std::string left;
  char buf[256];
  for (ssize_t r; (r = read(tty, buf, sizeof buf)) > 0;) left.append(buf, static_cast<std::size_t>(r));
  dprintf(report, "%d\n", code);
  (void)!write(report, left.data(), left.size());
  _exit(0);
}

// Runs one session of a case to its end, playing the terminal; what the program wrote to
// the terminal is added to shown.
Result run_session(const std::string& bin, const Case& c, const std::string& dir, int master,
                   const std::string& slave, ScreenModel& screen, std::string& shown) {
  Result res;
  int report[2], out[2];
  if (pipe(report) != 0 || pipe(out) != 0) return res;
  const pid_t shell = fork();
  if (shell == 0) {
    close(master);
    close(report[0]);
    close(out[0]);
    shell_side(bin, c, slave, dir, report[1], out[1]);
  }
  close(report[1]);
  close(out[1]);
  const int queries_before = screen.queries;
  std::deque<std::pair<int64_t, std::string>> to_program;  // in the order sent
  const int64_t start = now_ms();
  int64_t last_output = 0, typed_at = 0;
  bool typed = c.keys.empty();
  std::string report_text;
  bool report_done = false, out_done = false;
  while (!(report_done && out_done)) {
    const int64_t now = now_ms();
    if (now - start > 30000) {
      res.timed_out = true;
      kill(-shell, SIGKILL);
      kill(shell, SIGKILL);
      break;
    }
    while (!to_program.empty() && to_program.front().first <= now) {
      (void)!write(master, to_program.front().second.data(), to_program.front().second.size());
      to_program.pop_front();
    }
    // Typed once the program has the terminal (echo and line editing off: keys typed
    // before that are echoed by the terminal, as at a shell prompt), has drawn and has
    // gone quiet. A program that never gets that far is given the keys after 10 s and
    // fails its case.
    if (!typed && ((program_has_terminal(master) && last_output > 0 && now - last_output >= 150) ||
                   now - start > 10000)) {
      typed = true;
      typed_at = now;
      int64_t at = now;
      for (const std::string& k : c.keys) {
        if (c.together) {
          if (to_program.empty()) to_program.emplace_back(at + c.delay, "");
          to_program.back().second += k;
          continue;
        }
        if (c.split_ms > 0) {
          for (char b : k) {
            to_program.emplace_back(at + c.delay, std::string(1, b));
            at += c.split_ms;
          }
        } else {
          to_program.emplace_back(at + c.delay, k);
        }
        at += 60;
      }
    }
    int wait = 20;
    if (!to_program.empty()) {
      const int64_t due = to_program.front().first - now;
      if (due < wait) wait = due < 0 ? 0 : static_cast<int>(due);
    }
    pollfd p[3] = {{master, POLLIN, 0}, {report[0], POLLIN, 0}, {out[0], POLLIN, 0}};
    if (report_done) p[1].fd = -1;
    if (out_done) p[2].fd = -1;
    if (poll(p, 3, wait) <= 0) continue;
    char buf[4096];
    if (p[0].revents & POLLIN) {
      const ssize_t r = read(master, buf, sizeof buf);
      if (r > 0) {
        last_output = now_ms();
        shown.append(buf, static_cast<std::size_t>(r));
        screen.feed(std::string(buf, static_cast<std::size_t>(r)));
        for (const std::string& answer : screen.answers) {
          if (!c.answers) break;
          // Behind the keys already on their way, as on one link.
          int64_t due = last_output + c.delay;
          if (!to_program.empty() && to_program.back().first > due) due = to_program.back().first;
          to_program.emplace_back(due, answer);
        }
      }
    }
    if (p[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t r = read(report[0], buf, sizeof buf);
      if (r > 0) report_text.append(buf, static_cast<std::size_t>(r));
      else report_done = true;
    }
    if (p[2].revents & (POLLIN | POLLHUP)) {
      const ssize_t r = read(out[0], buf, sizeof buf);
      if (r > 0) res.out.append(buf, static_cast<std::size_t>(r));
      else out_done = true;
    }
  }
  (void)typed_at;
  waitpid(shell, nullptr, 0);
  close(report[0]);
  close(out[0]);
  const std::size_t nl = report_text.find('\n');
  if (nl != std::string::npos) {
    res.exit_code = std::atoi(report_text.substr(0, nl).c_str());
    res.left = report_text.substr(nl + 1);
  }
  res.line = screen.line;
  res.col = screen.col;
  res.queries = screen.queries - queries_before;
  return res;
}

// Runs a case on a new pseudo-terminal; then, where the case says, the next session on the
// same one (its number reused, as a new terminal window gets it).
Result run_case(const std::string& bin, const Case& c, const std::string& dir) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  grantpt(master);
  unlockpt(master);
  const std::string slave = ptsname(master);
  ScreenModel screen;
  std::string shown;
  Result res = run_session(bin, c, dir, master, slave, screen, shown);
  if (!c.next_argv.empty() && !res.timed_out) {
    Case next = c;
    next.argv = c.next_argv;
    next.keys.clear();
    shown.clear();
    const Result first = res;
    res = run_session(bin, next, dir, master, slave, screen, shown);
    res.stale_shown = shown.find(c.next_absent) != std::string::npos;
    if (DIR* d = opendir((dir + "/pelmora").c_str())) {
      while (const dirent* e = readdir(d))
        if (std::strncmp(e->d_name, "screen-", 7) == 0) res.record_left = true;
      closedir(d);
    }
    if (first.exit_code != c.want_exit) res.exit_code = first.exit_code;
    res.left = first.left + res.left;
  }
  close(master);
  return res;
}

const char* const kDown = "\x1b[B";
const char* const kIns = "\x1b[2~";
const char* const kF10 = "\x1b[21~";
// The left button pressed and released on the second item of the menus below (SGR reports).
const char* const kClickB = "\x1b[<0;14;9M";
const char* const kReleaseB = "\x1b[<0;14;9m";

std::vector<Case> cases_for(int delay, const std::string& dir) {
  const bool never = delay == NEVER;
  const int d = never ? 0 : delay;
  std::vector<Case> cs;
  auto add = [&](Case c) {
    c.delay = d;
    c.answers = !never;
    c.row = c.name;
    c.column = never ? "never" : std::to_string(delay) + " ms";
    if (never) {
      c.name += " never";
    } else {
      c.name += ' ';
      c.name += std::to_string(delay);
      c.name += "ms";
    }
    cs.push_back(c);
  };
  // A first run asks nothing on a terminal that moves to a line and keeps the column: its
  // start place is the terminal's saved one.
  add({.name = "pelmora", .argv = {"pelmora", "10", "5", "T", "A", "B", "C"}, .delay = 0,
       .keys = {kDown, kDown, "\r"}, .want_exit = 3, .want_line = START_LINE,
       .want_col = START_COL});
  add({.name = "pelmora/Keep", .argv = {"pelmora", "10", "5", "T", "A", "B", "C", "/Keep"},
       .delay = 0, .keys = {kDown, "\r"}, .want_exit = 2, .want_line = 25, .want_col = START_COL});
  add({.name = "pelmora/NoWait", .argv = {"pelmora", "10", "5", "T", "A", "B", "/NoWait"},
       .delay = 0, .want_exit = 1, .want_line = START_LINE, .want_col = START_COL});
  add({.name = "dirpick", .argv = {"dirpick", "5", "3", dir + "/files/*.txt", dir + "/picked"},
       .delay = 0, .keys = {kDown, kIns, kF10}, .want_exit = 1, .want_line = START_LINE,
       .want_col = START_COL});
  add({.name = "askvar", .argv = {"askvar", "5", "5", "Name:", "V", "10"}, .delay = 0,
       .keys = {"a", "b", "\r"}, .want_exit = 0, .want_line = START_LINE, .want_col = START_COL,
       .want_out = "export V='AB'", .capture_out = true});
  add({.name = "waitkey", .argv = {"waitkey", "Go"}, .delay = 0, .keys = {"a"}, .want_exit = 97,
       .want_line = START_LINE, .want_col = START_COL + 3, .env = {"PELMORA_MOUSE=0"}});
  // Two clicks on the second item: the first moves the bar, the second chooses it and ends
  // the menu. The mouse reports the terminal sends after reporting is off, and the answer
  // that marks their end, are the program's, not the shell's.
  add({.name = "pelmora click", .argv = {"pelmora", "10", "5", "T", "A", "B", "C"}, .delay = 0,
       .keys = {kClickB, kReleaseB, kClickB, kReleaseB}, .want_exit = 2, .want_line = START_LINE,
       .want_col = START_COL, .want_queries = 1});
  add({.name = "hasmouse", .argv = {"hasmouse"}, .delay = 0, .want_exit = 1,
       .want_line = START_LINE, .want_col = START_COL});
  // No alternate screen (the Linux console): the kit's screen is erased at the end and the
  // cursor is back where it stood, or on the exit line of the kept screen.
  add({.name = "pelmora linux", .argv = {"pelmora", "10", "5", "T", "A", "B", "C"}, .delay = 0,
       .keys = {kDown, "\r"}, .want_exit = 2, .want_line = START_LINE, .want_col = START_COL,
       .env = {"TERM=linux"}});
  add({.name = "pelmora/NoWait linux", .argv = {"pelmora", "10", "5", "T", "A", "B", "/NoWait"},
       .delay = 0, .want_exit = 1, .want_line = START_LINE, .want_col = START_COL,
       .env = {"TERM=linux"}});
  add({.name = "pelmora/Keep linux",
       .argv = {"pelmora", "10", "5", "T", "A", "B", "C", "/Keep"}, .delay = 0,
       .keys = {kDown, "\r"}, .want_exit = 2, .want_line = 25, .want_col = START_COL,
       .env = {"TERM=linux"}});
  if (delay == 0 || never) {
    // A screen kept in one session is not shown by a run in the next one on the same
    // terminal, which does not ask where the cursor is either.
    add({.name = "kept, new session",
         .argv = {"pelmora", "10", "5", "FIRST", "A", "B", "/Keep", "/NoWait"}, .delay = 0,
         .want_exit = 1, .want_line = 25, .want_col = START_COL,
         .next_argv = {"pelmora", "40", "5", "Next", "C", "D", "/Keep", "/NoWait", "/NoRedraw"},
         .next_absent = "FIRST"});
  }
  // A screen kept in this session: the next run asks whether the terminal still shows it,
  // and an answer that comes after that run has drawn, or after its end, is still its own.
  add({.name = "kept, same session",
       .argv = {"pelmora", "10", "5", "FIRST", "A", "B", "/Keep", "/NoWait"}, .delay = 0,
       .want_exit = 1, .want_line = 25, .want_col = START_COL,
       .want_queries = 1, .then_argv = {"pelmora", "40", "5", "Next", "C", "D", "/Keep", "/NoWait"}});
  // The same, the next run's keys typed ahead with the first run's: the next run does not
  // ask, as its answer would come behind keys that may be for whatever runs after it.
  add({.name = "kept, typed ahead",
       .argv = {"pelmora", "10", "5", "FIRST", "A", "B", "/Keep"}, .delay = 0,
       .keys = {kDown, "\r", kDown, "\r"}, .want_exit = 2, .want_line = 25,
       .want_col = START_COL, .together = true,
       .then_argv = {"pelmora", "40", "5", "Next", "C", "D", "/Keep"}});
  if (delay == 0 || never) {
    // The next session's run keeps nothing: the first session's record is gone after it.
    add({.name = "kept, new session, dropped",
         .argv = {"pelmora", "10", "5", "FIRST", "A", "B", "/Keep", "/NoWait"}, .delay = 0,
         .want_exit = 1, .want_line = 25, .want_col = START_COL,
         .next_argv = {"pelmora", "40", "5", "Next", "C", "D", "/NoWait"},
         .next_absent = "FIRST", .next_keeps = false});
  }
  return cs;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: lagterm BIN_DIR [--split | --table]\n");
    return 2;
  }
  const std::string bin = argv[1];
  const bool split_only = argc > 2 && std::strcmp(argv[2], "--split") == 0;
  const bool table = argc > 2 && std::strcmp(argv[2], "--table") == 0;
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/lagterm-XXXXXX";
  std::vector<char> pat(pattern.begin(), pattern.end());
  pat.push_back('\0');
  if (mkdtemp(pat.data()) == nullptr) return 2;
  const std::string dir = pat.data();

  std::vector<Case> cases;
  if (split_only) {
    // Down whose three bytes come 100 ms apart: one key within ESCDELAY.
    Case c{.name = "pelmora split Down", .argv = {"pelmora", "10", "5", "T", "A", "B", "C"},
           .delay = 50, .keys = {kDown, "\r"}, .want_exit = 2, .want_line = START_LINE,
           .want_col = START_COL, .env = {"ESCDELAY=400"}, .split_ms = 100};
    cases.push_back(c);
  } else {
    for (int delay : {0, 50, 150, 300, 1000, NEVER})
      for (Case& c : cases_for(delay, dir)) cases.push_back(c);
  }

  // Each case in a folder of its own (its last-screen records, its files), all at once.
  std::vector<pid_t> runners;
  std::vector<int> pipes;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string own = dir + "/" + std::to_string(i);
    const std::string files = own + "/files";
    if (mkdir(own.c_str(), 0700) != 0 || mkdir(files.c_str(), 0700) != 0) return 2;
    for (const char* f : {"a.txt", "b.txt", "c.txt"}) {
      const int fd = open((files + "/" + f).c_str(), O_CREAT | O_WRONLY, 0600);
      if (fd >= 0) close(fd);
    }
    Case c = cases[i];
    for (std::string& a : c.argv)
      if (a.rfind(dir + "/files", 0) == 0 || a == dir + "/picked")
        a = own + a.substr(dir.size());
    int p[2];
    if (pipe(p) != 0) return 2;
    const pid_t pid = fork();
    if (pid == 0) {
      close(p[0]);
      const Result r = run_case(bin, c, own);
      std::string picked;
      if (c.argv[0] == "dirpick") {
        const int fd = open((own + "/picked").c_str(), O_RDONLY);
        char buf[256];
        ssize_t n;
        while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) picked.append(buf, static_cast<std::size_t>(n));
        if (fd >= 0) close(fd);
      }
      const std::string out = c.argv[0] == "dirpick" ? picked : r.out;
      const bool out_ok = c.argv[0] == "dirpick" ? out.find("b.txt") != std::string::npos
                                                 : out.find(cases[i].want_out) != std::string::npos;
      const bool next_ok = c.next_argv.empty() ||
                           (!r.stale_shown && r.queries == 0 && (c.next_keeps || !r.record_left));
      const bool queries_ok = c.want_queries < 0 || r.queries == c.want_queries;
      const bool ok = !r.timed_out && r.left.empty() && r.exit_code == c.want_exit &&
                      r.line == c.want_line && r.col == c.want_col && out_ok && next_ok &&
                      queries_ok;
      dprintf(p[1], "%s %-22s exit %3d (want %3d)  left %2zu B %-14s  cursor %2d;%-2d (want %2d;%-2d)  "
                    "queries %d%s\n",
              ok ? "ok  " : "FAIL", c.name.c_str(), r.exit_code, c.want_exit, r.left.size(),
              r.left.empty() ? "" : ("\"" + visible(r.left) + "\"").c_str(), r.line, r.col,
              c.want_line, c.want_col, r.queries,
              r.timed_out ? "  TIMED OUT"
              : !out_ok   ? ("  output \"" + visible(out) + "\"").c_str()
              : r.stale_shown ? "  the last session's screen shown"
              : !next_ok      ? "  the last session's record left"
              : !queries_ok   ? ("  questions asked, want " + std::to_string(c.want_queries)).c_str()
                              : "");
      if (table) {
        // One cell: bytes left for the shell, the exit cursor wanted and got, whether the
        // keys were taken as sent (exit code and output as wanted).
        std::string cell = std::to_string(r.left.size()) + " B · " + std::to_string(c.want_line) +
                           ";" + std::to_string(c.want_col) + "/" + std::to_string(r.line) + ";" +
                           std::to_string(r.col);
        if (r.timed_out) cell += " · timed out";
        else if (r.exit_code == c.want_exit && out_ok) cell += " · keys ok";
        else cell += " · exit " + std::to_string(r.exit_code) + " (want " + std::to_string(c.want_exit) + ")";
        if (!next_ok) cell += " · stale record";
        dprintf(p[1], "\t%s\n", cell.c_str());
      }
      _exit(ok ? 0 : 1);
    }
    close(p[1]);
    runners.push_back(pid);
    pipes.push_back(p[0]);
  }
  int failed = 0;
  std::vector<std::string> rows, columns;
  std::vector<std::vector<std::string>> cells;  // [row][column]
  for (std::size_t i = 0; i < runners.size(); ++i) {
    std::string line;
    char buf[512];
    for (ssize_t n; (n = read(pipes[i], buf, sizeof buf)) > 0;) line.append(buf, static_cast<std::size_t>(n));
    close(pipes[i]);
    if (const std::size_t tab = line.find("\n\t"); tab != std::string::npos) {
      const std::string cell = line.substr(tab + 2, line.size() - tab - 3);
      line.erase(tab + 1);
      auto index = [](std::vector<std::string>& names, const std::string& name) {
        for (std::size_t k = 0; k < names.size(); ++k)
          if (names[k] == name) return k;
        names.push_back(name);
        return names.size() - 1;
      };
      const std::size_t row = index(rows, cases[i].row), column = index(columns, cases[i].column);
      cells.resize(rows.size());
      cells[row].resize(std::max(cells[row].size(), column + 1));
      cells[row][column] = cell;
    }
    int status = 0;
    waitpid(runners[i], &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failed;
    std::fputs(line.empty() ? ("FAIL " + cases[i].name + ": no report\n").c_str() : line.c_str(), stdout);
  }
  const std::string rm = "rm -rf '" + dir + "'";
  if (std::system(rm.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
  if (table) {
    std::printf("\nEach cell: bytes left for the shell · exit cursor (line;column) wanted/got · "
                "keys taken as sent\n\n| program |");
    for (const std::string& column : columns) std::printf(" %s |", column.c_str());
    std::printf("\n|---|");
    for (std::size_t k = 0; k < columns.size(); ++k) std::printf("---|");
    std::printf("\n");
    for (std::size_t row = 0; row < rows.size(); ++row) {
      std::printf("| %s |", rows[row].c_str());
      for (std::size_t k = 0; k < columns.size(); ++k)
        std::printf(" %s |", k < cells[row].size() && !cells[row][k].empty() ? cells[row][k].c_str() : "-");
      std::printf("\n");
    }
    std::printf("\n");
  }
  std::printf("%d of %zu cases failed\n", failed, cases.size());
  return failed == 0 ? 0 : 1;
}
