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

class ModalBox {
 public:
  // Captures the console state and saves the screen; nothing is drawn yet.
  ModalBox();
  ModalBox(const ModalBox&) = delete;
  ModalBox& operator=(const ModalBox&) = delete;

  // Opens the box (screen coordinates) in the window colours: open_window's shadow,
  // cleared box and frame, with the frame's inside as the text window.
  void open(int left, int top, int right, int bottom);
  // Shows the pointer and waits for a key, which is read and dropped, or a button, let go
  // as release says.
  void wait_key_or_button(BoxRelease release);
  // Hides the pointer and puts back the screen and the console state; with exit_line above
  // 0 the cursor ends on that screen line at its start column (Pelmora's exit line).
  void close(int exit_line = 0);

 private:
  StartState state_;
  ScreenImage saved_{};
};
