// Key strings from terminfo, and the escape delay from ESCDELAY and the line's speed.
#include "term_keys.h"

#include <cstdlib>

#include "pc.h"
#include "term_input.h"

// After the kit's own headers: the terminfo header defines a macro for every capability
// name.
#include <curses.h>
#include <term.h>

namespace pc::term {
namespace {

constexpr uint16_t ext(uint8_t scan_code) { return static_cast<uint16_t>(scan_code << 8); }

constexpr KeyCapability kCapabilities[] = {
    {"kcuu1", ext(scan::UP)},   {"kcud1", ext(scan::DOWN)}, {"kcub1", ext(scan::LEFT)},
    {"kcuf1", ext(scan::RIGHT)}, {"khome", ext(scan::HOME)}, {"kend", ext(scan::END)},
    {"kpp", ext(scan::PGUP)},   {"knp", ext(scan::PGDN)},   {"kich1", ext(scan::INS)},
    {"kdch1", ext(scan::DEL)},  {"kf1", ext(scan::F1)},     {"kf2", ext(scan::F2)},
    {"kf3", ext(scan::F3)},     {"kf4", ext(scan::F4)},     {"kf5", ext(scan::F5)},
    {"kf6", ext(scan::F6)},     {"kf7", ext(scan::F7)},     {"kf8", ext(scan::F8)},
    {"kf9", ext(scan::F9)},     {"kf10", ext(scan::F10)},   {"kbs", 0x0E08},
    {"kent", 0x1C0D},           {"kcbt", 0x0F00},
};

// The longest ESCDELAY taken: a lone Esc that waits longer than this is no key.
constexpr long kLongestDelay = 60000;
// A key's bytes on a serial line: ESC [ 1 5 ~ (F5 and up) is the longest of the usual.
constexpr long kKeyBytes = 5;

std::string string_cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

const KeyCapability* key_capabilities(std::size_t& count) {
  count = sizeof kCapabilities / sizeof kCapabilities[0];
  return kCapabilities;
}

TerminfoKeys read_terminfo_keys(const char* term) {
  TerminfoKeys out;
  if (term == nullptr || *term == '\0') return out;
  int err = 0;
  if (setupterm(term, -1, &err) != OK) return out;
  for (const KeyCapability& c : kCapabilities) {
    std::string bytes = string_cap(c.name);
    if (!bytes.empty()) out.keys.push_back({std::move(bytes), c.word});
  }
  out.keypad_on = string_cap("smkx");
  out.keypad_off = string_cap("rmkx");
  // A mode turned on that cannot be turned off stays off.
  if (out.keypad_off.empty()) out.keypad_on.clear();
  del_curterm(cur_term);
  return out;
}

long baud_of(speed_t speed) {
  struct Speed {
    speed_t code;
    long baud;
  };
  static constexpr Speed kSpeeds[] = {
      {B50, 50},         {B75, 75},         {B110, 110},       {B134, 134},
      {B150, 150},       {B200, 200},       {B300, 300},       {B600, 600},
      {B1200, 1200},     {B1800, 1800},     {B2400, 2400},     {B4800, 4800},
      {B9600, 9600},     {B19200, 19200},   {B38400, 38400},   {B57600, 57600},
      {B115200, 115200}, {B230400, 230400},
  };
  for (const Speed& s : kSpeeds)
    if (s.code == speed) return s.baud;
  return 0;
}

int escape_delay_ms(const char* escdelay, speed_t ospeed) {
  long delay = ESC_TIMEOUT_MS;
  if (escdelay != nullptr && *escdelay != '\0') {
    char* end = nullptr;
    const long v = std::strtol(escdelay, &end, 10);
    if (*end == '\0' && v >= 0) delay = v < kLongestDelay ? v : kLongestDelay;
  }
  // Ten bits a byte on the line (start, eight data bits, stop), twice over for the far
  // end's own pauses.
  const long baud = baud_of(ospeed);
  if (baud > 0) {
    const long key_ms = (kKeyBytes * 10 * 1000 + baud - 1) / baud;
    if (2 * key_ms > delay) delay = 2 * key_ms;
  }
  return static_cast<int>(delay);
}

}  // namespace pc::term
