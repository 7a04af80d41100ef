#include "store.h"

#include <fcntl.h>
#include <termios.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "../system/files.h"

namespace pc::term {
namespace {

constexpr std::string_view kScreenMagic = "PELMORA-SCREEN 2";
constexpr std::string_view kModesMagic = "PELMORA-MODES 2";

// The next blank-separated decimal number of a header, or false.
template <typename Number>
bool take_number(std::string_view& text, Number& value) {
  if (text.empty() || text.front() != ' ') return false;
  text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end == text.data()) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

}  // namespace

std::string encode_last_screen(const LastScreen& s) {
  std::string data = std::string(kScreenMagic) + " " + std::to_string(s.line) + " " +
                     std::to_string(s.col) + " " + std::to_string(s.lines) + " " +
                     std::to_string(s.cols) + " " + s.session + "\n";
  for (const Cell& c : s.cells) {
    data += static_cast<char>(c.ch);
    data += static_cast<char>(c.attr);
  }
  return data;
}

bool decode_last_screen(std::string_view data, LastScreen& s) {
  const std::size_t nl = data.find('\n');
  if (nl == std::string_view::npos || data.size() - (nl + 1) != SCREEN_CELLS * 2) return false;
  std::string_view head = data.substr(0, nl);
  if (head.substr(0, kScreenMagic.size()) != kScreenMagic) return false;
  head.remove_prefix(kScreenMagic.size());
  LastScreen got;
  if (!take_number(head, got.line) || !take_number(head, got.col) ||
      !take_number(head, got.lines) || !take_number(head, got.cols) || head.size() < 2 ||
      head.front() != ' ')
    return false;
  got.session = head.substr(1);
  if (got.session.find(' ') != std::string::npos) return false;
  const std::string_view cells = data.substr(nl + 1);
  for (std::size_t i = 0; i < got.cells.size(); ++i)
    got.cells[i] = Cell{static_cast<uint8_t>(cells[2 * i]), static_cast<uint8_t>(cells[2 * i + 1])};
  s = got;
  return true;
}

// The modes' fields as decimal numbers, in this order: a record means the same to every
// build that reads it, whatever the structure's layout, padding and byte order.
std::string encode_modes(const ModesRecord& r) {
  const termios& m = r.modes;
  std::string data = std::string(kModesMagic) + " " + std::to_string(r.pid) + "\n";
  for (const unsigned long long v :
       {0ULL + m.c_iflag, 0ULL + m.c_oflag, 0ULL + m.c_cflag, 0ULL + m.c_lflag, 0ULL + m.c_line})
    data.append(std::to_string(v)).append(1, ' ');
#if defined(_HAVE_STRUCT_TERMIOS_C_ISPEED) && defined(_HAVE_STRUCT_TERMIOS_C_OSPEED)
  data.append(std::to_string(m.c_ispeed)).append(1, ' ');
  data.append(std::to_string(m.c_ospeed)).append(1, ' ');
#else
  data += "0 0 ";
#endif
  for (const cc_t c : m.c_cc) data.append(std::to_string(c)).append(1, ' ');
  data.back() = '\n';
  return data;
}

bool decode_modes(std::string_view data, ModesRecord& r) {
  const std::size_t nl = data.find('\n');
  if (nl == std::string_view::npos) return false;
  std::string_view head = data.substr(0, nl);
  if (head.substr(0, kModesMagic.size()) != kModesMagic) return false;
  head.remove_prefix(kModesMagic.size());
  ModesRecord got;
  if (!take_number(head, got.pid) || !head.empty() || got.pid <= 0) return false;
  // The body, read as the header is: each number after a blank.
  std::string body(1, ' ');
  body.append(data.substr(nl + 1));
  if (body.size() < 2 || body.back() != '\n') return false;
  body.back() = ' ';
  std::string_view rest = body;
  termios& m = got.modes;
  unsigned long long ispeed = 0, ospeed = 0;
  if (!take_number(rest, m.c_iflag) || !take_number(rest, m.c_oflag) ||
      !take_number(rest, m.c_cflag) || !take_number(rest, m.c_lflag) ||
      !take_number(rest, m.c_line) || !take_number(rest, ispeed) || !take_number(rest, ospeed))
    return false;
#if defined(_HAVE_STRUCT_TERMIOS_C_ISPEED) && defined(_HAVE_STRUCT_TERMIOS_C_OSPEED)
  m.c_ispeed = static_cast<speed_t>(ispeed);
  m.c_ospeed = static_cast<speed_t>(ospeed);
  if (m.c_ispeed != ispeed || m.c_ospeed != ospeed) return false;
#endif
  for (cc_t& c : m.c_cc)
    if (!take_number(rest, c)) return false;
  if (rest != " ") return false;
  r = got;
  return true;
}

std::string private_dir() {
  std::string dir;
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime != nullptr && runtime[0] == '/') dir = std::string(runtime) + "/pelmora";
  else dir = "/tmp/pelmora-" + std::to_string(::getuid());
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
  struct stat st{};
  // Someone else's folder, or a link planted in /tmp, is not used.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
      (st.st_mode & 077) != 0)
    return {};
  return dir;
}

std::string terminal_file(int tty_fd, const char* name) {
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
  return dir + "/" + name + "-" + std::to_string(dev);
}

std::string session_of(int tty_fd) {
  // The terminal must be this process's controlling terminal; its session is then the
  // process's own. The session is taken from getsid() rather than from what tcgetsid()
  // hands back: that value comes through an ioctl whose result an emulator (qemu-user)
  // may not copy back, and a stray number there would make every session look alike.
  if (::tcgetsid(tty_fd) < 0) return {};
  const pid_t sid = ::getsid(0);
  if (sid <= 0) return {};
  std::string stat;
  if (!read_small_file("/proc/" + std::to_string(sid) + "/stat", stat, 4096)) return {};
  // The command name (field 2) may hold blanks and parentheses: the fields after it are
  // counted from its last ')'. The start time is field 22.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return {};
  std::string_view rest = std::string_view(stat).substr(close + 1);
  for (int field = 3; field < 22; ++field) {
    const std::size_t blank = rest.find(' ', 1);
    if (blank == std::string_view::npos) return {};
    rest.remove_prefix(blank);
  }
  rest.remove_prefix(1);
  const std::size_t end = rest.find(' ');
  const std::string_view start = rest.substr(0, end);
  if (start.empty()) return {};
  return std::to_string(sid) + "." + std::string(start);
}

bool read_small_file(const std::string& path, std::string& data, std::size_t limit) {
  data.clear();
  if (path.empty()) return false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    data.append(buf, static_cast<std::size_t>(r));
    if (data.size() > limit) break;
  }
  ::close(fd);
  return true;
}

bool session_is_silent(const std::string& path, const std::string& session) {
  std::string data;
  return !session.empty() && read_small_file(path, data, 256) &&
         data == "PELMORA-SILENT 1 " + session + "\n";
}

void note_silent_session(const std::string& path, const std::string& session) {
  if (!session.empty())
    pc::replace_file(path, "PELMORA-SILENT 1 " + session + "\n", 0600, false, pc::Sync::SESSION);
}

bool read_last_screen(const std::string& path, LastScreen& s) {
  std::string data;
  return read_small_file(path, data, 128 + SCREEN_CELLS * 2) && decode_last_screen(data, s);
}

void write_last_screen(const std::string& path, const LastScreen& s) {
  pc::replace_file(path, encode_last_screen(s), 0600, false, pc::Sync::SESSION);
}

}  // namespace pc::term
