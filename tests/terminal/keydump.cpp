// keydump: shows the key words and mouse state the terminal display makes of what the
// terminal sends, for the day a terminal sends something unexpected.
//
//   keydump [--keep]
//
// Each key shows as "key SSCC": its scan code, then its character, both in hex. "q" ends
// it. The first line of the screen it started from is shown at the bottom (the kit's last
// screen, or blank). Without --keep the screen is put back at the end.
#include <cstdio>
#include <cstring>

#include "platform/pc/keys.h"
#include "platform/pc/pc.h"

namespace {

void put(int col, int line, const char* text, uint8_t attr) {
  for (int i = 0; text[i] != '\0' && col + i <= pc::SCREEN_COLS; ++i) {
    pc::con_goto(col + i, line);
    pc::bios_write_char_attr(static_cast<uint8_t>(text[i]), attr, 1, 0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool keep = argc > 1 && std::strcmp(argv[1], "--keep") == 0;
  if (!pc::open_display()) return 2;
  static pc::ScreenImage saved;
  pc::con_copy_out(1, 1, pc::SCREEN_COLS, pc::SCREEN_LINES, saved.data());
  char was[80] = "start line 1: ";
  for (int i = 0; i < 60; ++i) {
    const auto ch = static_cast<char>(saved[2 * i]);
    was[14 + i] = ch >= 0x20 && ch < 0x7F ? ch : '.';
  }
  was[74] = '\0';

  pc::bios_set_cursor_shape(0x2000);
  for (int line = 1; line <= pc::SCREEN_LINES; ++line) {
    pc::con_goto(1, line);
    pc::bios_write_char_attr(' ', 0x17, pc::SCREEN_COLS, 0);
  }
  put(1, 1, " keydump: q ends ", 0x70);
  put(1, 25, was, 0x1E);
  pc::MouseRegs r{};
  pc::mouse_interrupt(r);
  const bool mouse = r.ax != 0;
  put(40, 1, mouse ? "mouse present" : "no mouse", 0x1F);

  int row = 3;
  for (;;) {
    if (pc::key_waiting()) {
      const uint16_t word = pc::bios_read_key();
      char text[40];
      // Scan code, then character: "key 4800" is Up, "key 1E61" is "a".
      std::snprintf(text, sizeof text, "key %02X%02X%s        ", key_scan(word), key_char(word),
                    (pc::bios_shift_state() & pc::SHIFT_ALT) ? " alt" : "");
      put(3, row, text, 0x1F);
      row = row < 22 ? row + 1 : 3;
      if (key_char(word) == 'q') break;
    }
    if (mouse) {
      pc::MouseRegs q{};
      q.ax = 3;
      pc::mouse_interrupt(q);
      char text[60];
      std::snprintf(text, sizeof text, "mouse x=%d y=%d buttons=%d    ", q.cx, q.dx, q.bx);
      put(3, 23, text, 0x1F);
    }
  }
  if (!keep) pc::con_copy_in(1, 1, pc::SCREEN_COLS, pc::SCREEN_LINES, saved.data());
  pc::bios_set_cursor_shape(0x0607);
  pc::exit_program(0);
}
