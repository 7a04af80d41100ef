// The about box.
#include "menu/about.h"

#include <cstring>

#include "screen/modal_box.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace {

// Draws a fixed text with the version filled in, waits for a key or button, then closes the box.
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
  // The length leaves out the terminating zero, so the blanks after the version survive; at most
  // 18 characters fit (35 - 17).
  std::memcpy(text[1] + VERSION_AT, PELMORA_VERSION, sizeof PELMORA_VERSION - 1);

  ModalBox box;
  box.open(7, 6, 49, 18);
  const uint8_t attr = window_attr();
  // The frame's inside runs from column 9, line 7.
  put_text_at(2, 1, "\265 About \306", 9, attr, 0);
  put_text_at(20, 11, "\265 Press a key \306", 15, attr, 0);
  for (int i = 0; i < LINES; ++i) put_text_at(3, 2 + i, text[i], LINE_CHARS, attr, 0);
  box.wait_key_or_button(BOX_AFTER_ITS_RELEASE);
  box.close();
  cursor_to_exit_line(menu);
  show_pointer(true);
}
