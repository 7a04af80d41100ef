// PELMORA_TIMEOUT=SECONDS: a program that gets no key and no click for that long is
// answered with Esc, so a script left alone at a menu, a prompt or a pause goes on.
//
// The keyboard services wait through wait_for_input instead of calling the backend
// directly: the wait is cut at the deadline and never woken before it (beyond what the
// caller asked, such as the clock's next second), and once the deadline has passed every
// key test finds an Esc waiting, so a box opened over the menu (help, the about box)
// closes and the program ends as Esc ends it. After a run of such Escs the deadline
// starts over, so a loop that ignores Esc sleeps instead of spinning.
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <cstdint>

namespace pc {

class Backend;
struct Machine;

struct IdleTimeout {
  int64_t period_ms = 0;    // 0: no timeout
  int64_t deadline_ms = 0;  // on the backend's idle clock
  bool esc_pending = false; // the Esc in the keyboard buffer is the timeout's, not typed
  int escs_given = 0;       // Escs handed out since the deadline passed
};

// The Escs in a row that the timeout gives before it waits a whole period again.
constexpr int IDLE_ESC_RUN = 16;

// Reads PELMORA_TIMEOUT (seconds, fractions allowed; empty or 0: none), before the
// display takes the terminal: a value that is no such number is reported on standard
// error, starting with the program's name, and ignored.
void read_idle_timeout(Machine& m);
// Starts the period on the opened display's clock.
void arm_idle_timeout(Machine& m, Backend& b);
// The seconds PELMORA_TIMEOUT gives, in milliseconds; 0 for none, -1 for a bad value.
int64_t parse_idle_timeout(const char* text);

// Backend::wait_input with the deadline: waits up to timeout_ms (WAIT_FOREVER: no limit
// of the caller's) but not past the deadline; input from the user starts the period
// again, a deadline that passes puts an Esc into the keyboard buffer.
void wait_for_input(Machine& m, Backend& b, int timeout_ms);
// The user is there (a key was read, a button is held): the period starts again.
void note_user_input(Machine& m, Backend& b);
// A key read from the buffer: the timeout's own Esc does not count as the user's.
void note_key_read(Machine& m, Backend& b);

}  // namespace pc
