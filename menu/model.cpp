// The Menu record's defaults, the exit-code rule and Pelmora's way of giving the console
// back.
#include <cstring>

#include "menu/menu.h"
#include "screen/screen.h"

void init_menu(Menu& menu) {
  std::memset(&menu, 0, sizeof menu);
  menu.column = 1;
  menu.line = 1;
  menu.exit_line = SCREEN_LINES;
  std::strcpy(menu.title, " ");
  std::strcpy(menu.backdrop_text, " ");
  for (int i = 0; i < MAX_ITEMS; ++i) {
    std::memset(menu.status_text[i], ' ', STATUS_WIDTH);
    menu.exit_code[i] = static_cast<uint8_t>(i + 1);
    menu.hot_key[i] = ' ';
  }
}

int result_code(const Menu& menu, int16_t selection) {
  if (selection < 0) return 0;
  if (selection < MAX_ITEMS) return menu.exit_code[selection];
  // 96 to 199 name no slot: they give the code a default slot there would hold, so the
  // run of default codes goes on and nothing is read past the item arrays.
  if (selection < 200) return selection + 1;
  return selection;
}

void cursor_to_exit_line(const Menu& menu) {
  // The start state put back leaves the whole screen as the window and the cursor at its
  // start place: the column stays, the line is the exit line.
  if (menu.exit_line > 0) goto_xy(where_x(), menu.exit_line);
}
