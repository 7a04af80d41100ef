// The mouse driver binding: one general call and the small operations built on it.
#include "mouse.h"

#include "platform/pc/pc.h"

// Turns each mouse operation into a function number with up to three register values and sends it
// through one general call, which writes the driver's answers back into the same variables. A
// small helper takes the number by value and returns what comes back in its place, as the reset
// test needs. Showing the pointer and reading both buttons first ask whether a driver is present;
// the other operations call it without asking. The release waits poll the button state until its
// bit clears.
uint16_t call_mouse_driver(uint16_t& m1, uint16_t& m2, uint16_t& m3, uint16_t& m4, uint16_t& m5) {
  if (static_cast<int16_t>(m1) < 0) return m4;
  pc::MouseRegs r{m1, m2, m3, m4, 0, 0};
  if (m1 == 16) {
    r.cx = m2;
    r.dx = m3;
    r.si = m4;
    r.di = m5;
  }
  pc::mouse_interrupt(r);
  m1 = r.ax;
  m2 = r.bx;
  m3 = r.cx;
  m4 = r.dx;
  return m4;
}

namespace {
uint16_t call(uint16_t fn, uint16_t& bx, uint16_t& cx, uint16_t& dx) {
  uint16_t m1 = fn, m5 = 0;
  call_mouse_driver(m1, bx, cx, dx, m5);
  return m1;
}
uint16_t buttons_now() {
  uint16_t bx = 0, cx = 0, dx = 0;
  call(3, bx, cx, dx);
  return bx;
}
}  // namespace

bool reset_mouse() {
  uint16_t bx = 0, cx = 0, dx = 0;
  return call(0, bx, cx, dx) != 0;
}

void show_mouse(int flag) {
  uint16_t bx = 0, cx = 0, dx = 0;
  call(flag == 1 ? 1 : 2, bx, cx, dx);
}

void read_mouse(uint16_t& buttons, uint16_t& x, uint16_t& y) {
  buttons = 0;
  x = y = 0;
  call(3, buttons, x, y);
}

void show_pointer(bool shown) {
  if (mouse_present()) show_mouse(shown ? 1 : 0);
}

uint16_t mouse_buttons() {
  if (!mouse_present()) return 0;
  uint16_t buttons = 0, x = 0, y = 0;
  read_mouse(buttons, x, y);
  return buttons;
}

bool left_button_down() { return (buttons_now() & 1) != 0; }
bool right_button_down() { return (buttons_now() & 2) != 0; }

void wait_left_release() {
  while (left_button_down()) {
  }
}

void wait_right_release() {
  while (right_button_down()) {
  }
}

void read_mouse_cell(int& col, int& line) {
  uint16_t bx = 0, x = 0, y = 0;
  call(3, bx, x, y);
  // Eight mouse units make one cell and cells count from 1, so x = 79 gives 79 / 8 + 1 = column
  // 10.
  col = x / 8 + 1;
  line = y / 8 + 1;
}

void set_mouse_position(uint16_t& x, uint16_t& y) {
  // Copies go into the call because it overwrites its arguments with the returned registers; the
  // caller's x and y keep their values.
  uint16_t bx = 0, cx = x, dx = y;
  call(4, bx, cx, dx);
}

void set_mouse_range(uint16_t& x_min, uint16_t& y_min, uint16_t& x_max, uint16_t& y_max) {
  uint16_t bx = 0, cx = x_min, dx = x_max;
  call(7, bx, cx, dx);
  // The first call has replaced all three variables with returned registers, so each is loaded
  // again for the vertical range.
  bx = 0;
  cx = y_min;
  dx = y_max;
  call(8, bx, cx, dx);
}

void read_mouse_motion(uint16_t& horizontal, uint16_t& vertical) {
  uint16_t bx = 0;
  horizontal = vertical = 0;
  call(11, bx, horizontal, vertical);
}
