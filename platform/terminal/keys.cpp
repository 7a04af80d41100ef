// The key capabilities of terminfo, and the escape delay from ESCDELAY and the line's
// speed. The database itself is read in terminfo_keys.cpp.
#include "keys.h"

#include <cstdlib>

#include "../pc/keys.h"
#include "input.h"

namespace pc::term {
namespace {

constexpr KeyCapability kCapabilities[] = {
    {"kcuu1", KEY_UP},  {"kcud1", KEY_DOWN}, {"kcub1", KEY_LEFT}, {"kcuf1", KEY_RIGHT},
    {"khome", KEY_HOME}, {"kend", KEY_END},  {"kpp", KEY_PGUP},   {"knp", KEY_PGDN},
    {"kich1", KEY_INS}, {"kdch1", KEY_DEL},  {"kf1", KEY_F1},     {"kf2", KEY_F2},
    {"kf3", KEY_F3},    {"kf4", KEY_F4},     {"kf5", KEY_F5},     {"kf6", KEY_F6},
    {"kf7", KEY_F7},    {"kf8", KEY_F8},     {"kf9", KEY_F9},     {"kf10", KEY_F10},
    {"kbs", KEY_BACKSPACE}, {"kent", KEY_ENTER}, {"kcbt", KEY_SHIFT_TAB},
};

// The longest ESCDELAY taken: a lone Esc that waits longer than this is no key.
constexpr long kLongestDelay = 60000;
// A key's bytes on a serial line: ESC [ 1 5 ~ (F5 and up) is the longest of the usual.
constexpr long kKeyBytes = 5;

}  // namespace

const KeyCapability* key_capabilities(std::size_t& count) {
  count = sizeof kCapabilities / sizeof kCapabilities[0];
  return kCapabilities;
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
