// A modal box: it opens over whatever the screen shows, waits, and when it closes puts
// back the screen and the console state (text window, attribute, cursor) it found. The
// library keeps no list of windows: each box keeps what it covers.
//
//   ModalBox box;                      // the state and the screen kept
//   box.open(8, 3, 72, 23);            // shadow, cleared box, frame
//   put_text_at(...);                  // the box's text, in its frame's text window
//   box.wait_key_or_button(BOX_AFTER_RELEASE);
//   box.close();
#pragma once

#include "screen.h"

// How the button that closes a box is let go before the box closes, so that it does not
// reach what lies under the box as a press of its own.
enum BoxRelease {
  BOX_ON_PRESS,           // the box closes on the press
  BOX_AFTER_RELEASE,      // it waits until no button is down
  BOX_AFTER_ITS_RELEASE,  // it waits until the button that closed it is up (left first)
};

// What closed a box: a key (its key word, 0 for none) or a mouse button (1 the left, 2 the
// right, 0 for none).
struct BoxCloser {
  uint16_t key = 0;
  uint16_t button = 0;
};

class ModalBox {
 public:
  // Captures the console state and saves the screen; nothing is drawn yet.
  ModalBox();
  ModalBox(const ModalBox&) = delete;
  ModalBox& operator=(const ModalBox&) = delete;

  // Opens the box (screen coordinates) in the window colours: open_window's shadow,
  // cleared box and frame, with the frame's inside as the text window.
  void open(int left, int top, int right, int bottom);
  // Shows the pointer and waits for a key, which is read, or a button, let go as release
  // says; what closed the box.
  BoxCloser wait_key_or_button(BoxRelease release);
  // Hides the pointer and puts back the screen and the console state.
  void close();

 private:
  StartState state_;
  ScreenImage saved_{};
};
