// The keyboard buffer and the mouse driver, fed by the display backend.
//
// The programs poll: every pass of their loops asks whether a key is waiting and reads the
// mouse buttons. The PC answered at once; here a question that finds nothing pending may
// wait (until input; until the next whole second when the program shows the time; for a
// short repeat interval while a button is held), so a polling loop sleeps instead of
// spinning while its clock still ticks and a held button still repeats at a steady pace,
// and an idle program with no clock is not woken at all.
#include <poll.h>
#include <time.h>

#include <cerrno>
#include <cstdio>

#include "keys.h"
#include "machine.h"
#include "../text/text.h"

namespace pc {

namespace scan {
namespace {
// The US keyboard's scan codes for the printable ASCII characters (a shifted character
// shares its key's code).
constexpr uint8_t kPrintable[95] = {
    0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28,  //  !"#$%&'
    0x0A, 0x0B, 0x09, 0x0D, 0x33, 0x0C, 0x34, 0x35,  // ()*+,-./
    0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // 01234567
    0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35,  // 89:;<=>?
    0x03, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // @ABCDEFG
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // HIJKLMNO
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // PQRSTUVW
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x07, 0x0C,  // XYZ[\]^_
    0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // `abcdefg
    0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // hijklmno
    0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11,  // pqrstuvw
    0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // xyz{|}~
};
}  // namespace

uint8_t of_char(uint8_t ch) { return ch >= 0x20 && ch < 0x7F ? kPrintable[ch - 0x20] : 0; }

uint8_t of_letter(char letter) {
  const auto ch = static_cast<uint8_t>(letter);
  const bool is_letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
  return is_letter ? of_char(ch) : 0;
}
}  // namespace scan

void push_key(uint16_t word, bool alt, std::string text) {
  machine().keys.push_back(KeyEvent{word, alt, std::move(text)});
}

void push_typed(char32_t cp) {
  const int byte = cp < 0x80 ? static_cast<int>(cp) : unicode_to_cp437(cp);
  if (byte >= 0) {
    push_key(word_for_char(static_cast<uint8_t>(byte)));
  } else if (text::printable(cp)) {
    std::string text;
    append_utf8(text, cp);
    push_key(KEY_TEXT, false, std::move(text));
  }
}

const std::string& key_text() { return machine().last_key_text; }

namespace {
// The wait for the next second and the second shown read this one clock: time() reads the
// kernel's coarse copy, which just after the wake may still hold the second before.
timespec wall_clock() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return ts;
}
}  // namespace

int ms_to_next_second() { return 1000 - static_cast<int>(wall_clock().tv_nsec / 1000000); }

std::tm wall_clock_time() {
  const std::time_t t = wall_clock().tv_sec;
  std::tm out{};
  ::localtime_r(&t, &out);
  return out;
}

namespace {

bool button_held(const Machine& m) { return m.mouse.present && m.mouse.buttons != 0; }

}  // namespace

bool key_waiting() {
  Machine& m = machine();
  m.held_reads = 0;
  Backend* b = current_backend();
  if (!m.keys.empty()) return true;
  if (b == nullptr) return false;
  const bool clock = m.clock_read;
  m.clock_read = false;
  wait_for_input(m, *b, button_held(m) ? REPEAT_MS : clock ? ms_to_next_second() : -1);
  return !m.keys.empty();
}

uint16_t bios_read_key() {
  Machine& m = machine();
  Backend* b = current_backend();
  // Nothing to show meanwhile (no clock is drawn while the BIOS waits): sleep until a key.
  while (m.keys.empty()) {
    if (b == nullptr) return 0;
    wait_for_input(m, *b, WAIT_FOREVER);
  }
  KeyEvent key = std::move(m.keys.front());
  m.keys.pop_front();
  m.last_key_text = std::move(key.text);
  if (b != nullptr) note_key_read(m, *b);
  // Alt counts as held for the key it came with, until the next key is read.
  if (key.alt) m.shift |= SHIFT_ALT;
  else m.shift &= static_cast<uint8_t>(~SHIFT_ALT);
  return key.word;
}

uint8_t bios_shift_state() { return machine().shift; }

bool key_in_buffer() { return !machine().keys.empty(); }

bool bios_peek_typed_key(uint16_t& word) {
  Machine& m = machine();
  if (m.keys.empty())
    if (Backend* b = current_backend()) b->take_typed_keys(m);
  if (m.keys.empty()) return false;
  word = m.keys.front().word;
  return true;
}

bool stream_ready(int fd, int timeout_ms) {
  pollfd p{fd, POLLIN, 0};
  int ready;
  while ((ready = ::poll(&p, 1, timeout_ms)) < 0 && errno == EINTR) {
  }
  return ready != 0;  // an error of poll itself is the stream's error: the read reports it
}

bool wait_input_or_stream(int fd) {
  Machine& m = machine();
  m.held_reads = 0;
  Backend* b = current_backend();
  if (b == nullptr) return stream_ready(fd, WAIT_FOREVER);
  return b->wait_input_or(m, fd);
}

void mouse_interrupt(MouseRegs& r) {
  Machine& m = machine();
  MouseState& ms = m.mouse;
  if (r.ax == 0) {
    if (!ms.present) {
      r.ax = 0;
      return;
    }
    r.ax = 0xFFFF;
    r.bx = 2;
    ms.show_count = -1;
    ms.min_x = 0;
    ms.max_x = 639;
    ms.min_y = 0;
    ms.max_y = 199;
    return;
  }
  if (!ms.present) return;
  switch (r.ax) {
    case 1:
      if (ms.show_count < 0) ++ms.show_count;
      break;
    case 2:
      --ms.show_count;
      break;
    case 3: {
      Backend* b = current_backend();
      if (b != nullptr) {
        // A loop that only watches a held button (waiting for its release) must not spin:
        // after a few reads in a row with no key test between them, wait for input.
        if (button_held(m) && ++m.held_reads > 3) {
          m.held_reads = 0;
          b->wait_input(m, REPEAT_MS);
        } else {
          b->poll_mouse(m);
        }
        if (button_held(m)) note_user_input(m, *b);
      }
      r.bx = ms.buttons;
      r.cx = static_cast<uint16_t>(ms.x);
      r.dx = static_cast<uint16_t>(ms.y);
      break;
    }
    case 4: {
      const int x = static_cast<int16_t>(r.cx), y = static_cast<int16_t>(r.dx);
      ms.x = x < ms.min_x ? ms.min_x : (x > ms.max_x ? ms.max_x : x);
      ms.y = y < ms.min_y ? ms.min_y : (y > ms.max_y ? ms.max_y : y);
      break;
    }
    case 7:
      ms.min_x = static_cast<int16_t>(r.cx);
      ms.max_x = static_cast<int16_t>(r.dx);
      break;
    case 8:
      ms.min_y = static_cast<int16_t>(r.cx);
      ms.max_y = static_cast<int16_t>(r.dx);
      break;
    case 11:
      r.cx = static_cast<uint16_t>(ms.motion_x);
      r.dx = static_cast<uint16_t>(ms.motion_y);
      ms.motion_x = ms.motion_y = 0;
      break;
    default:
      break;
  }
}

std::tm local_time() {
  machine().clock_read = true;
  Backend* b = current_backend();
  return b != nullptr ? b->now() : wall_clock_time();
}

}  // namespace pc
