// The mouse driver binding.
#pragma once

#include <cstdint>

#include "settings.h"  // mouse_present(): whether the driver answered at start

// One driver call: m1..m4 travel in AX, BX, CX, DX (function 16: CX = m2, DX = m3,
// SI = m4, DI = m5). A negative m1 calls nothing. Returns the new m4.
uint16_t call_mouse_driver(uint16_t& m1, uint16_t& m2, uint16_t& m3, uint16_t& m4,
                           uint16_t& m5);
bool reset_mouse();
void show_mouse(int flag);  // 1 shows the pointer, anything else hides it
// The pointer shown or hidden when a driver is present; nothing without one.
void show_pointer(bool shown);
// Both buttons from one read (bit 0 left, bit 1 right), 0 without a driver. A polling
// pass that tests both reads them once: a click whose press and release arrived together
// is shown to few reads, and a second read could miss it.
uint16_t mouse_buttons();
void read_mouse(uint16_t& buttons, uint16_t& x, uint16_t& y);
bool left_button_down();
bool right_button_down();
// Wait until the left (right) button is up. Each read of a held button lets the display
// rest a moment, so the waits do not spin.
void wait_left_release();
void wait_right_release();
void read_mouse_cell(int& col, int& line);
void set_mouse_position(uint16_t& x, uint16_t& y);
void set_mouse_range(uint16_t& x_min, uint16_t& y_min, uint16_t& x_max, uint16_t& y_max);
void read_mouse_motion(uint16_t& horizontal, uint16_t& vertical);
