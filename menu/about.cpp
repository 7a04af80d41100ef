// The about box.
#include "menu/about.h"

#include <cstring>

#include "menu/input.h"
#include "screen/dos.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

constexpr int LINE_CHARS = 35;
constexpr int LINES = 8;
// Where the version goes in line 2 (from 0): after 9 blanks, "Pelmora" and a blank.
constexpr int VERSION_AT = 17;

constexpr char BOX_TEXT[LINES][LINE_CHARS + 1] = {
    "                                   ",
    "         Pelmora                   ",
    "                                   ",
    "   Menus, pickers and prompts for  ",
    "   shell scripts: the Pelmora kit, ",
    "   free to use and to share.       ",
    "                                   ",
    "   Made by the Pelmora kit's team. ",
};

}  // namespace

void show_about_box(const Menu& menu) {
  char text[LINES][LINE_CHARS + 1];
  std::memcpy(text, BOX_TEXT, sizeof text);
  std::memcpy(text[1] + VERSION_AT, PELMORA_VERSION, sizeof PELMORA_VERSION - 1);

  StartState state;
  capture_start_state(state);
  ScreenImage saved;
  save_screen(saved);

  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(7, 6, 49, 18);
  const uint8_t attr = window_attr();
  // The frame's inside runs from column 9, line 7.
  put_text_at(2, 1, "\265 About \306", 9, attr, 0);
  put_text_at(20, 11, "\265 Press a key \306", 15, attr, 0);
  for (int i = 0; i < LINES; ++i) put_text_at(3, 2 + i, text[i], LINE_CHARS, attr, 0);
  show_pointer(true);

  for (;;) {
    if (mouse_present()) {
      const uint16_t buttons = mouse_buttons();
      if (buttons & 1) {
        wait_button_release();
        break;
      }
      if (buttons & 2) {
        wait_right_button_release();
        break;
      }
    }
    if (key_waiting()) {
      read_key();
      break;
    }
  }

  show_pointer(false);
  restore_screen(saved);
  restore_start_state(menu, state);
  show_pointer(true);
}
