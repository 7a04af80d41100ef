// The idle timeout: the deadline, the wait cut at it and the Esc it gives.
#include "idle_timeout.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "../pc/keys.h"
#include "../pc/machine.h"

namespace pc {

namespace {

// A day is more than any script waits for an answer; the limit keeps the milliseconds
// far from overflow.
constexpr double kLongestTimeout = 86400.0;


void start_period(Machine& m, Backend& b) {
  m.idle.deadline_ms = b.idle_clock_ms() + m.idle.period_ms;
  m.idle.escs_given = 0;
}

}  // namespace

// Returns milliseconds: 0 for null or empty text, -1 for text that is not wholly a number in
// range. Fractions round up, so "1.5" gives 1500 and "0.0004" gives 1.
int64_t parse_idle_timeout(const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  errno = 0;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(seconds) || seconds < 0 ||
      seconds > kLongestTimeout)
    return -1;
  // A period shorter than a millisecond still waits one.
  const auto ms = static_cast<int64_t>(std::ceil(seconds * 1000.0));
  return seconds > 0 && ms == 0 ? 1 : ms;
}

void read_idle_timeout(Machine& m) {
  const char* text = std::getenv("PELMORA_TIMEOUT");
  const int64_t ms = parse_idle_timeout(text);
  // A rejected value is reported and then leaves the timeout off, as 0 does.
  if (ms < 0) {
    std::fprintf(stderr, "%s: PELMORA_TIMEOUT: not a number of seconds from 0 to 86400: '%s'\n",
                 program_invocation_short_name, text);
    std::fflush(stderr);
  }
  m.idle = IdleTimeout{};
  m.idle.period_ms = ms > 0 ? ms : 0;
}

void arm_idle_timeout(Machine& m, Backend& b) {
  if (m.idle.period_ms > 0) start_period(m, b);
}

void note_user_input(Machine& m, Backend& b) {
  if (m.idle.period_ms > 0) start_period(m, b);
}

void note_key_read(Machine& m, Backend& b) {
  // The Esc given by the timeout is not user input: reading it must not restart the period, which
  // would also clear escs_given and keep the run from reaching its limit.
  if (m.idle.esc_pending) {
    m.idle.esc_pending = false;
    return;
  }
  note_user_input(m, b);
}

void wait_for_input(Machine& m, Backend& b, int timeout_ms) {
  IdleTimeout& idle = m.idle;
  if (idle.period_ms <= 0) {
    b.wait_input(m, timeout_ms);
    return;
  }
  const auto give_esc = [&] {
    // Giving an Esc leaves the deadline in the past, so later waits on an empty queue give more at
    // once. After IDLE_ESC_RUN of them, a fresh period starts and no key is pushed.
    if (++idle.escs_given > IDLE_ESC_RUN) {
      start_period(m, b);
      return false;
    }
    push_key(KEY_ESC);
    idle.esc_pending = true;
    return true;
  };
  int64_t left = idle.deadline_ms - b.idle_clock_ms();
  if (left <= 0 && m.keys.empty() && give_esc()) return;
  // Measured again because give_esc may just have moved the deadline. With 2000 ms left, a
  // timeout_ms of 50 waits 50, and a negative one waits 2000.
  left = idle.deadline_ms - b.idle_clock_ms();
  const int wait = timeout_ms >= 0 && timeout_ms < left ? timeout_ms : static_cast<int>(left);
  const std::size_t keys_before = m.keys.size();
  b.wait_input(m, wait);
  if (m.keys.size() > keys_before || m.mouse.buttons != 0) {
    note_user_input(m, b);
  } else if (m.keys.empty() && b.idle_clock_ms() >= idle.deadline_ms) {
    give_esc();
  }
}

}  // namespace pc
