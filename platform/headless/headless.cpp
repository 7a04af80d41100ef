// The headless display: no terminal at all. Input comes from the key script in
// PELMORA_KEYS, the screen is photographed on request, the clock is fixed by PELMORA_TIME
// and moves only with the script's ticks. Tests and users' own CI drive the interactive
// programs through it.
//
// Each time a program waits for input (a key test that finds the buffer empty, a read of a
// held button in a loop), one token of the script is taken: a key goes into the keyboard
// buffer, a mouse token changes the driver's state, a tick moves the clock, a shot
// photographs the screen. A program that asks for input after the script is used up ends
// with exit code 255, so a test never hangs.
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "../pc/keys.h"
#include "../pc/machine.h"
#include "../text/text.h"

namespace pc {

namespace {

struct Step {
  enum Kind { key, text, press, release, tick, shot } kind;
  uint16_t word = 0;
  bool alt = false;
  std::string chars;  // text
  int col = 0, line = 0;
  uint16_t button = 0;  // 1 left, 2 right
  std::int64_t seconds = 0;
};

bool parse_cell(const std::string& arg, int& col, int& line) {
  const auto comma = arg.find(',');
  if (comma == std::string::npos) return false;
  char* end = nullptr;
  col = static_cast<int>(std::strtol(arg.c_str(), &end, 10));
  if (end != arg.c_str() + comma) return false;
  line = static_cast<int>(std::strtol(arg.c_str() + comma + 1, &end, 10));
  if (*end != '\0') return false;
  return col >= 1 && col <= SCREEN_COLS && line >= 1 && line <= SCREEN_LINES;
}

// A photograph that cannot be written ends the run as a refused setting and a used-up key
// script end it.
constexpr int EXIT_PHOTOGRAPH_LOST = 255;

[[noreturn]] void refuse(const char* variable, const char* what, const std::string& value) {
  std::fprintf(stderr, "%s: %s: %s '%s'\n", program_name(), variable, what, visible(value).c_str());
  std::fflush(stderr);
  // Refused while the display starts: nothing is open yet, so this is the plain exit.
  exit_program(255);
}

[[noreturn]] void script_error(const std::string& token) {
  refuse("PELMORA_KEYS", "unknown token", token);
}

// A tick moves the clock at most a century, so the clock never leaves the years a
// broken-down time can hold, however long the script.
constexpr std::int64_t kLongestTick = std::int64_t{100} * 366 * 24 * 3600;

// PELMORA_TIME, "year-month-day hour:minute:second": the clock it sets, or false for a
// value that is not a time between the years 1900 and 9999.
bool parse_time(const char* text, std::time_t& clock) {
  long v[6];
  static constexpr long kLow[6] = {1900, 1, 1, 0, 0, 0};
  static constexpr long kHigh[6] = {9999, 12, 31, 23, 59, 59};
  static constexpr char kAfter[6] = {'-', '-', ' ', ':', ':', '\0'};
  const char* p = text;
  for (int i = 0; i < 6; ++i) {
    if (*p < '0' || *p > '9') return false;
    char* end = nullptr;
    errno = 0;
    v[i] = std::strtol(p, &end, 10);
    if (errno != 0 || v[i] < kLow[i] || v[i] > kHigh[i] || *end != kAfter[i]) return false;
    p = end + (kAfter[i] != '\0' ? 1 : 0);
  }
  std::tm tm{};
  tm.tm_year = static_cast<int>(v[0] - 1900);
  tm.tm_mon = static_cast<int>(v[1] - 1);
  tm.tm_mday = static_cast<int>(v[2]);
  tm.tm_hour = static_cast<int>(v[3]);
  tm.tm_min = static_cast<int>(v[4]);
  tm.tm_sec = static_cast<int>(v[5]);
  tm.tm_isdst = -1;
  clock = std::mktime(&tm);
  return clock != static_cast<std::time_t>(-1);
}

// Types a script's text: each character as the terminal would give it; a byte that is not
// UTF-8 as its code page 437 character.
void type_text(const std::string& chars) {
  for (std::size_t i = 0; i < chars.size();) {
    char32_t cp = 0;
    const std::size_t len = text::decode_utf8(chars, i, cp);
    if (len == 0) push_key(word_for_char(static_cast<uint8_t>(chars[i++])));
    else push_typed(cp), i += len;
  }
}

bool parse_token(const std::string& token, std::vector<Step>& steps) {
  Step s{};
  if (token.size() >= 2 && token.front() == '"' && token.back() == '"') {
    s.kind = Step::text;
    s.chars = token.substr(1, token.size() - 2);
    steps.push_back(s);
    return true;
  }
  for (const auto& k : KEY_NAMES) {
    if (token == k.name) {
      s.kind = Step::key;
      s.word = k.word;
      steps.push_back(s);
      return true;
    }
  }
  if (token.size() == 5 && token.compare(0, 4, "Alt-") == 0 && std::isalpha(static_cast<unsigned char>(token[4]))) {
    s.kind = Step::key;
    s.word = key_word(scan::of_letter(token[4]));
    s.alt = true;
    steps.push_back(s);
    return true;
  }
  // One character, whatever the script it is from.
  if (utf8_to_cp437(token).size() == 1) {
    s.kind = Step::text;
    s.chars = token;
    steps.push_back(s);
    return true;
  }
  const auto colon = token.find(':');
  const std::string verb = token.substr(0, colon);
  const std::string arg = colon == std::string::npos ? "" : token.substr(colon + 1);
  if (verb == "release" || verb == "rrelease") {
    if (colon != std::string::npos) return false;
    s.kind = Step::release;
    s.button = verb == "release" ? 1 : 2;
    steps.push_back(s);
    return true;
  }
  if (verb == "shot" && colon == std::string::npos) {
    s.kind = Step::shot;
    steps.push_back(s);
    return true;
  }
  if (verb == "tick") {
    char* end = nullptr;
    errno = 0;
    s.seconds = std::strtoll(arg.c_str(), &end, 10);
    if (arg.empty() || *end != '\0' || s.seconds < 0) return false;
    if (errno == ERANGE || s.seconds > kLongestTick) refuse("PELMORA_KEYS", "tick out of range", token);
    s.kind = Step::tick;
    steps.push_back(s);
    return true;
  }
  if (verb == "click" || verb == "rclick" || verb == "press" || verb == "rpress") {
    if (!parse_cell(arg, s.col, s.line)) return false;
    s.kind = Step::press;
    s.button = verb[0] == 'r' ? 2 : 1;
    steps.push_back(s);
    if (verb == "click" || verb == "rclick") {
      Step up{};
      up.kind = Step::release;
      up.button = s.button;
      steps.push_back(up);
    }
    return true;
  }
  return false;
}

// Splits the script at blanks; a "quoted text" may hold blanks.
std::vector<Step> parse_script(const char* script) {
  std::vector<Step> steps;
  if (script == nullptr) return steps;
  const std::string s = script;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i >= s.size()) break;
    std::size_t end = i;
    if (s[i] == '"' && s.find('"', i + 1) != std::string::npos) {
      end = s.find('"', i + 1) + 1;
    } else {
      while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end]))) ++end;
    }
    const std::string token = s.substr(i, end - i);
    if (!parse_token(token, steps)) script_error(token);
    i = end;
  }
  return steps;
}

// A photograph is written as every file the kit replaces: whole or not at all, never
// through a name another user planted in a shared folder, readable by its owner alone. One
// that cannot be written is said on standard error: a CI check must not go on comparing
// against a stale or empty file.
bool write_photograph(const std::string& path, const void* data, std::size_t size) {
  if (replace_file(path.c_str(), data, size, 0600, false)) return true;
  const int reason = errno;
  std::fprintf(stderr, "%s: PELMORA_SHOT: cannot write '%s': %s\n", program_name(),
               visible(path).c_str(), std::strerror(reason));
  std::fflush(stderr);
  return false;
}

bool write_image(const std::string& path, const Machine& m) {
  std::array<uint8_t, SCREEN_FILE_BYTES> image{};  // the cells, then the zero filler
  for (int i = 0; i < SCREEN_CELLS; ++i) {
    image[2 * i] = m.cells[static_cast<std::size_t>(i)].ch;
    image[2 * i + 1] = m.cells[static_cast<std::size_t>(i)].attr;
  }
  return write_photograph(path, image.data(), image.size());
}

// The text photograph beside PATH.scr: PATH.txt, the 25 lines as UTF-8 (code page 437
// shown as Unicode), 80 cells each and every line ended by a newline, so a script's CI
// can diff what the screen showed. A wide character is written once for its two cells;
// a half of one left alone shows a blank, as on the terminal.
bool write_text_image(const std::string& scr_path, const Machine& m) {
  std::string text;
  text.reserve(SCREEN_CELLS * 3 + SCREEN_LINES);
  for (int line = 0; line < SCREEN_LINES; ++line) {
    const Cell* row = &m.cells[static_cast<std::size_t>(line * SCREEN_COLS)];
    for (int col = 0; col < SCREEN_COLS; ++col) {
      if (col + 1 < SCREEN_COLS && wide_whole(row[col], row[col + 1])) {
        text += cluster_text(cluster_number(row[col++]));
        continue;
      }
      if (wide_lead(row[col]) || wide_cont(row[col])) text += ' ';
      else append_cell_text(text, row[col]);
    }
    text += '\n';
  }
  const std::string path = scr_path.substr(0, scr_path.size() - 4) + ".txt";
  return write_photograph(path, text.data(), text.size());
}

bool write_photographs(const std::string& scr_path, const Machine& m) {
  const bool image = write_image(scr_path, m);
  return write_text_image(scr_path, m) && image;
}

class HeadlessBackend final : public Backend {
 public:
  bool start(Machine& m) override {
    steps_ = parse_script(std::getenv("PELMORA_KEYS"));
    if (const char* p = std::getenv("PELMORA_SHOT"); p != nullptr && *p != '\0') shot_prefix_ = p;
    const char* mouse = std::getenv("PELMORA_MOUSE");
    m.mouse.present = !m.without_mouse && !(mouse != nullptr && std::strcmp(mouse, "0") == 0);
    m.con.video_mode = mono_wanted() ? MODE_MONO : MODE_CO80;
    if (const char* in = std::getenv("PELMORA_SCREEN_IN"); in != nullptr && *in != '\0')
      load_screen(in, m);
    clock_ = std::time(nullptr);
    if (const char* t = std::getenv("PELMORA_TIME"); t != nullptr && *t != '\0') {
      if (!parse_time(t, clock_)) refuse("PELMORA_TIME", "not a time from 1900 to 9999", t);
    }
    return true;
  }

  void present(const Machine&) override {}
  void poll_input(Machine&) override {}

  void wait_input(Machine& m, int) override {
    if (next_ >= steps_.size() && let_timeout_pass(m)) return;
    if (next_ >= steps_.size()) {
      std::fflush(stdout);
      std::fprintf(stderr, "%s: input script exhausted\n", program_name());
      std::fflush(stderr);
      exit_program(255);
    }
    take_step(m);
  }

  // The data first: a token is taken only while fd has nothing to give, so a test that
  // writes its data before the program starts knows what the screen shows at each token.
  bool wait_input_or(Machine& m, int fd) override {
    if (stream_ready(fd, 0)) return true;
    if (next_ >= steps_.size()) return stream_ready(fd, WAIT_FOREVER);
    take_step(m);
    return false;
  }

  void take_step(Machine& m) {
    const Step& s = steps_[next_++];
    switch (s.kind) {
      case Step::key:
        push_key(s.word, s.alt);
        break;
      case Step::text:
        type_text(s.chars);
        break;
      case Step::press:
        move_pointer(m.mouse, (s.col - 1) * 8, (s.line - 1) * 8);
        m.mouse.buttons |= s.button;
        break;
      case Step::release:
        m.mouse.buttons &= static_cast<uint16_t>(~s.button);
        break;
      case Step::tick:
        clock_ += s.seconds;
        break;
      case Step::shot:
        if (!shot_prefix_.empty() &&
            !write_photographs(shot_prefix_ + "-" + std::to_string(++shots_) + ".scr", m))
          exit_program(EXIT_PHOTOGRAPH_LOST);
        break;
    }
  }

  std::tm now() override {
    std::tm out{};
    localtime_r(&clock_, &out);
    return out;
  }

  // The last photograph is taken while the program ends, with its exit code already
  // chosen: a lost one replaces that code, so the run fails where CI looks.
  void stop(Machine& m) override {
    if (shot_prefix_.empty() || write_photographs(shot_prefix_ + "-end.scr", m)) return;
    std::fflush(nullptr);
    ::_exit(EXIT_PHOTOGRAPH_LOST);
  }

  bool headless() const override { return true; }

  int64_t idle_clock_ms() override { return static_cast<int64_t>(clock_) * 1000; }

 private:
  // With PELMORA_TIMEOUT a script that has run out is a user who types nothing more: the
  // clock moves on to the deadline instead of the program ending at once. A few times
  // only, so a program that does not end on the timeout's Esc still ends.
  bool let_timeout_pass(const Machine& m) {
    if (m.idle.period_ms <= 0 || timeouts_passed_ >= 4) return false;
    ++timeouts_passed_;
    const int64_t deadline_s = (m.idle.deadline_ms + 999) / 1000;
    if (clock_ < deadline_s) clock_ = static_cast<std::time_t>(deadline_s);
    return true;
  }

  static bool mono_wanted() {
    const char* nc = std::getenv("NO_COLOR");
    return nc != nullptr && *nc != '\0';
  }

  // A screen named but not there is a test's mistake, not a blank screen: refused like any
  // other setting. Only an ordinary file is read, so a pipe or a device cannot hold the
  // run for ever.
  static void load_screen(const char* path, Machine& m) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    struct stat info {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
      if (fd >= 0) ::close(fd);
      refuse("PELMORA_SCREEN_IN", "cannot read the screen file", path);
    }
    ScreenImage image;
    const ssize_t got = read_all(fd, image.data(), image.size());
    ::close(fd);
    if (got < 0) refuse("PELMORA_SCREEN_IN", "cannot read the screen file", path);
    for (ssize_t i = 0; i + 1 < got; i += 2) {
      m.cells[static_cast<std::size_t>(i / 2)] =
          Cell{image[static_cast<std::size_t>(i)], image[static_cast<std::size_t>(i + 1)]};
    }
  }

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  std::string shot_prefix_;
  int shots_ = 0;
  std::time_t clock_ = 0;
  int timeouts_passed_ = 0;
};

}  // namespace

uint16_t word_for_char(uint8_t ch) { return key_word(scan::of_char(ch), ch); }

std::unique_ptr<Backend> make_headless_backend() { return std::make_unique<HeadlessBackend>(); }

}  // namespace pc
