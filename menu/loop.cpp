// Placeholder selection loop: ends at once with the starting item's code, as /NoWait does.
#include "menu/menu.h"

int run_menu(Menu& menu) {
  if (menu.last_item) menu.first_item = static_cast<int16_t>(menu.item_count - 1);
  return result_code(menu, menu.first_item);
}
