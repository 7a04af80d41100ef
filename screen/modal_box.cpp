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

void ModalBox::wait_key_or_button(BoxRelease release) {
  show_pointer(true);
  for (;;) {
    // Each read of a held button lets the display rest a moment, so the waits do not spin.
    if (const uint16_t buttons = mouse_buttons() & 3) {
      if (release == BOX_AFTER_RELEASE) {
        while ((mouse_buttons() & 3) != 0) {
        }
      } else if (release == BOX_AFTER_ITS_RELEASE) {
        if (buttons & 1) wait_left_release();
        else wait_right_release();
      }
      return;
    }
    if (key_waiting()) {
      read_key();
      return;
    }
  }
}

void ModalBox::close(int exit_line) {
  show_pointer(false);
  restore_screen(saved_);
  restore_start_state(state_, exit_line);
}
