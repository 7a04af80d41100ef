// The modal box: what it covers kept and put back, and its wait.
#include "modal_box.h"

#include "dos.h"
#include "mouse.h"
#include "window.h"

ModalBox::ModalBox() {
  capture_start_state(state_);
  save_screen(saved_);
}

void ModalBox::open(int left, int top, int right, int bottom) {
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(left, top, right, bottom);
}

BoxCloser ModalBox::wait_key_or_button(BoxRelease release) {
  show_pointer(true);
  for (;;) {
    // Each read of a held button lets the display rest a moment, so the waits do not spin.
    if (const uint16_t buttons = mouse_buttons() & 3) {
      // Both down at once: the left one closed it.
      const uint16_t button = (buttons & 1) != 0 ? 1 : 2;
      if (release == BOX_AFTER_RELEASE) {
        while ((mouse_buttons() & 3) != 0) {
        }
      } else if (release == BOX_AFTER_ITS_RELEASE) {
        if (button == 1) wait_left_release();
        else wait_right_release();
      }
      return {.key = 0, .button = button};
    }
    if (key_waiting()) return {.key = read_key(), .button = 0};
  }
}

void ModalBox::close() {
  show_pointer(false);
  restore_screen(saved_);
  restore_start_state(state_);
}
