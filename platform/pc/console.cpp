// The text display model and the console layer on top of it: the text window, the text
// attribute, window-relative cursor placement, console output that wraps and scrolls,
// rectangle copies, the video mode, and the BIOS video services.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "machine.h"
#include "../text/text.h"

namespace pc {

namespace {

struct PoolEntry {
  std::string shown;
  bool uncertain;
};
std::vector<PoolEntry>& cluster_pool() {
  static std::vector<PoolEntry> pool;
  return pool;
}

std::unique_ptr<Backend>& backend_slot() {
  static std::unique_ptr<Backend> backend;
  return backend;
}

bool g_closed = false;

void reset_console(Machine& m) {
  m.con.win_left = 1;
  m.con.win_top = 1;
  m.con.win_right = SCREEN_COLS;
  m.con.win_bottom = SCREEN_LINES;
  m.con.attribute = m.con.normal_attr;
  m.con.screen_width = SCREEN_COLS;
  m.con.screen_height = SCREEN_LINES;
}

Cell& cell_at(Machine& m, int col, int line) {
  return m.cells[static_cast<std::size_t>((line - 1) * SCREEN_COLS + (col - 1))];
}

bool rect_on_screen(int left, int top, int right, int bottom) {
  return left >= 1 && top >= 1 && right <= SCREEN_COLS && bottom <= SCREEN_LINES &&
         left <= right && top <= bottom;
}

void scroll_window_up(Machine& m) {
  const TextInfo& c = m.con;
  for (int line = c.win_top; line < c.win_bottom; ++line)
    for (int col = c.win_left; col <= c.win_right; ++col)
      cell_at(m, col, line) = cell_at(m, col, line + 1);
  for (int col = c.win_left; col <= c.win_right; ++col)
    cell_at(m, col, c.win_bottom) = Cell{' ', c.attribute};
}

}  // namespace

uint16_t intern_cluster(std::string_view shown, bool uncertain) {
  static std::unordered_map<std::string, uint16_t> numbers;
  std::vector<PoolEntry>& pool = cluster_pool();
  std::string key(shown);
  const auto it = numbers.find(key);
  if (it != numbers.end()) return it->second;
  // 14 bits of the cell's text mark hold the number.
  if (pool.size() >= 0x3FFF) return 0;
  pool.push_back(PoolEntry{key, uncertain});
  const auto number = static_cast<uint16_t>(pool.size());
  numbers.emplace(std::move(key), number);
  return number;
}

const std::string& cluster_text(uint16_t number) {
  static const std::string none;
  const std::vector<PoolEntry>& pool = cluster_pool();
  return number >= 1 && number <= pool.size() ? pool[number - 1u].shown : none;
}

bool cluster_uncertain(uint16_t number) {
  const std::vector<PoolEntry>& pool = cluster_pool();
  return number >= 1 && number <= pool.size() && pool[number - 1u].uncertain;
}

void append_cell_text(std::string& out, const Cell& c) {
  const uint16_t number = cluster_number(c);
  if (number != 0 && !wide_cont(c)) out += cluster_text(number);
  else append_utf8(out, cp437_to_unicode(c.ch));
}

int put_text(int col, int line, std::string_view utf8, uint8_t attr, int right) {
  Machine& m = machine();
  if (line < 1 || line > SCREEN_LINES) return col;
  right = std::min(right, SCREEN_COLS);
  m.drawn = true;
  text::ClusterReader reader(utf8);
  text::Cluster c;
  while (col >= 1 && col <= right && reader.next(c)) {
    if (c.width == 0) continue;
    if (c.width == 2 && col == right) {
      cell_at(m, col++, line) = Cell{' ', attr};
      break;
    }
    // Code page 437 characters stay bytes: the screen of an ASCII or code page 437 text
    // is the one it always was.
    const uint16_t number = c.cp437 != '?' || c.shown == "?" ? 0 : intern_cluster(c.shown, c.uncertain);
    if (number == 0 || c.width == 1) {
      cell_at(m, col++, line) = Cell{c.cp437, attr, static_cast<uint16_t>(number << 2)};
      continue;
    }
    cell_at(m, col++, line) = Cell{'?', attr, static_cast<uint16_t>(number << 2 | TEXT_WIDE_LEAD)};
    cell_at(m, col++, line) = Cell{'?', attr, static_cast<uint16_t>(number << 2 | TEXT_WIDE_CONT)};
  }
  return col;
}

Machine& machine() {
  static Machine m = [] {
    Machine init;
    init.con.normal_attr = 0x07;
    init.con.video_mode = MODE_CO80;
    reset_console(init);
    return init;
  }();
  return m;
}

Backend* current_backend() { return backend_slot().get(); }

// A quiet caller (HasMouse answers only through its exit code) silences the terminal's
// complaint that there is none; a setting that is refused (an unknown display, a bad key
// script) is still said, since it is the caller's mistake and not the machine's.
static bool open_backend(bool quiet) {
  const char* kind = std::getenv("PELMORA_DISPLAY");
  std::unique_ptr<Backend> backend;
  bool silenced = false;
  if (kind != nullptr && std::strcmp(kind, "headless") == 0) {
    backend = make_headless_backend();
  } else if (kind != nullptr && *kind != '\0' && std::strcmp(kind, "terminal") != 0) {
    std::fprintf(stderr, "%s: PELMORA_DISPLAY: unknown display '%s'\n", program_name(),
                 visible(kind).c_str());
    return false;
  } else {
    backend = make_terminal_backend();
    silenced = quiet;
  }
  read_idle_timeout(machine());
  int saved_stderr = -1;
  if (silenced) {
    std::fflush(stderr);
    saved_stderr = ::dup(STDERR_FILENO);
    const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null_fd >= 0) {
      ::dup2(null_fd, STDERR_FILENO);
      ::close(null_fd);
    }
  }
  const bool started = backend && backend->start(machine());
  if (saved_stderr >= 0) {
    std::fflush(stderr);
    ::dup2(saved_stderr, STDERR_FILENO);
    ::close(saved_stderr);
  }
  if (!started) return false;
  arm_idle_timeout(machine(), *backend);
  backend_slot() = std::move(backend);
  g_closed = false;
  static bool registered = false;
  if (!registered) {
    registered = true;
    std::atexit([] { close_display(); });
  }
  return true;
}

bool open_display(bool quiet, bool mouse) {
  if (backend_slot()) return true;
  machine().without_mouse = !mouse;
  return open_backend(quiet);
}

bool display_is_open() { return backend_slot() != nullptr && !g_closed; }


void present() {
  if (display_is_open()) backend_slot()->present(machine());
}

void close_display() {
  if (!display_is_open()) return;
  g_closed = true;
  std::fflush(stdout);
  backend_slot()->stop(machine());
}

void exit_program(int code) {
  std::fflush(stdout);
  close_display();
  std::exit(code & 0xFF);
}

// ---- console layer -------------------------------------------------------------------

void con_set_window(int left, int top, int right, int bottom) {
  if (!rect_on_screen(left, top, right, bottom)) return;
  Machine& m = machine();
  m.con.win_left = static_cast<uint8_t>(left);
  m.con.win_top = static_cast<uint8_t>(top);
  m.con.win_right = static_cast<uint8_t>(right);
  m.con.win_bottom = static_cast<uint8_t>(bottom);
  // The cursor goes to the new window's top left, as the console does.
  m.cursor_col = left;
  m.cursor_line = top;
}

void con_clear_window() {
  Machine& m = machine();
  m.drawn = true;
  for (int line = m.con.win_top; line <= m.con.win_bottom; ++line)
    for (int col = m.con.win_left; col <= m.con.win_right; ++col)
      cell_at(m, col, line) = Cell{' ', m.con.attribute};
  m.cursor_col = m.con.win_left;
  m.cursor_line = m.con.win_top;
}

void con_set_text_color(int color) {
  Machine& m = machine();
  m.con.attribute = static_cast<uint8_t>((m.con.attribute & 0x70) | (color & 0x0F) |
                                         ((color & 0x10) ? 0x80 : 0) | (color & 0x80));
}

void con_set_text_background(int color) {
  Machine& m = machine();
  m.con.attribute = static_cast<uint8_t>((m.con.attribute & 0x8F) | ((color & 0x07) << 4));
}

void con_set_text_attr(uint8_t attr) { machine().con.attribute = attr; }

// The screen and the cursor a run starts from may wait on the terminal's answer to where
// its cursor stands (only where a screen the kit kept in this terminal session may still
// show, see terminal.cpp): the first read of the console's state or of the screen settles
// them. Later reads of the state wait no longer than a terminal on this machine takes to
// answer, so the frame is not held back by a slow link; a read of the cursor alone waits
// for the answer.
constexpr int kStateReadWaitMs = 3;
static Machine& machine_with_cursor(int wait_ms = -1) {
  Machine& m = machine();
  if (backend_slot()) backend_slot()->settle_cursor(m, wait_ms);
  return m;
}

void con_get_info(TextInfo& info) {
  Machine& m = machine_with_cursor(kStateReadWaitMs);
  info = m.con;
  info.cur_x = static_cast<uint8_t>(m.cursor_col - m.con.win_left + 1);
  info.cur_y = static_cast<uint8_t>(m.cursor_line - m.con.win_top + 1);
}

void con_set_mode(int mode) {
  Machine& m = machine();
  m.con.video_mode = static_cast<uint8_t>(mode);
  reset_console(m);
  con_clear_window();
}

bool con_copy_out(int left, int top, int right, int bottom, void* dest, uint16_t* text) {
  if (!rect_on_screen(left, top, right, bottom)) return false;
  // The screen the run starts from may be the one the last run kept.
  Machine& m = machine_with_cursor(0);
  auto* out = static_cast<uint8_t*>(dest);
  for (int line = top; line <= bottom; ++line)
    for (int col = left; col <= right; ++col) {
      const Cell& c = cell_at(m, col, line);
      *out++ = c.ch;
      *out++ = c.attr;
      if (text != nullptr) *text++ = c.text;
    }
  return true;
}

bool con_copy_in(int left, int top, int right, int bottom, const void* src,
                 const uint16_t* text) {
  if (!rect_on_screen(left, top, right, bottom)) return false;
  Machine& m = machine();
  m.drawn = true;
  const auto* in = static_cast<const uint8_t*>(src);
  for (int line = top; line <= bottom; ++line)
    for (int col = left; col <= right; ++col) {
      Cell& c = cell_at(m, col, line);
      const uint8_t ch = *in++;
      if (text != nullptr) c.text = *text++;
      else if (ch != c.ch) c.text = 0;
      c.ch = ch;
      c.attr = *in++;
    }
  return true;
}

void con_goto(int col, int line) {
  Machine& m = machine();
  const int width = m.con.win_right - m.con.win_left + 1;
  const int height = m.con.win_bottom - m.con.win_top + 1;
  if (col < 1 || line < 1 || col > width || line > height) return;
  m.cursor_col = m.con.win_left + col - 1;
  m.cursor_line = m.con.win_top + line - 1;
}

int con_where_x() {
  const Machine& m = machine_with_cursor();
  return m.cursor_col - m.con.win_left + 1;
}

int con_where_y() {
  const Machine& m = machine_with_cursor();
  return m.cursor_line - m.con.win_top + 1;
}

void con_write(const char* text, std::size_t length) {
  Machine& m = machine();
  if (!m.drawn && display_is_open()) backend_slot()->console_text(m, text, length);
  const bool was_drawn = m.drawn;
  // Keep the cursor inside the window even when a caller left it outside.
  if (m.cursor_col < m.con.win_left || m.cursor_col > m.con.win_right ||
      m.cursor_line < m.con.win_top || m.cursor_line > m.con.win_bottom) {
    m.cursor_col = m.con.win_left;
    m.cursor_line = m.con.win_top;
  }
  for (std::size_t i = 0; i < length; ++i) {
    const auto ch = static_cast<uint8_t>(text[i]);
    switch (ch) {
      case '\a':
        beep();
        continue;
      case '\b':
        if (m.cursor_col > m.con.win_left) --m.cursor_col;
        continue;
      case '\r':
        m.cursor_col = m.con.win_left;
        continue;
      case '\n':
        if (m.cursor_line < m.con.win_bottom) ++m.cursor_line;
        else scroll_window_up(m);
        continue;
      default:
        break;
    }
    cell_at(m, m.cursor_col, m.cursor_line) = Cell{ch, m.con.attribute};
    if (++m.cursor_col > m.con.win_right) {
      m.cursor_col = m.con.win_left;
      if (m.cursor_line < m.con.win_bottom) ++m.cursor_line;
      else scroll_window_up(m);
    }
  }
  // Console text alone does not count as drawing: a terminal shows it where it stands.
  m.drawn = was_drawn;
}

int con_vprintf(const char* format, va_list args) {
  char stack_buf[1024];
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(stack_buf, sizeof stack_buf, format, args);
  if (n >= 0 && static_cast<std::size_t>(n) < sizeof stack_buf) {
    con_write(stack_buf, static_cast<std::size_t>(n));
  } else if (n >= 0) {
    std::string big(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, copy);
    con_write(big.data(), static_cast<std::size_t>(n));
  }
  va_end(copy);
  return n;
}

// ---- BIOS video ----------------------------------------------------------------------

void bios_set_cursor_shape(uint16_t shape) { machine().cursor_shape = shape; }

uint16_t bios_cursor_shape() { return machine().cursor_shape; }

void bios_write_char_attr(uint8_t ch, uint8_t attr, uint16_t count, uint8_t /*page*/) {
  Machine& m = machine();
  m.drawn = true;
  int index = (m.cursor_line - 1) * SCREEN_COLS + (m.cursor_col - 1);
  for (uint16_t k = 0; k < count && index < SCREEN_CELLS; ++k, ++index)
    m.cells[static_cast<std::size_t>(index)] = Cell{ch, attr};
}

void beep() {
  // The bell is BEL on standard output; a display that is open rings it too when
  // standard output is not the terminal the user looks at.
  std::fputc('\a', stdout);
  std::fflush(stdout);
  if (display_is_open() && !isatty(STDOUT_FILENO)) backend_slot()->bell();
}

}  // namespace pc
