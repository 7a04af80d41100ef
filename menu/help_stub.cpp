// TEMPORARY: stands in for the help page until help.cpp is written; delete this file then.
// It only lets the button that asked for help come up, so a held right button does not
// ask again on every pass.
#include "menu/help.h"
#include "menu/loop.h"
#include "screen/mouse.h"

int show_help_page(Menu&, int) {
  if (mouse_present) wait_right_button_release();
  return 0;
}
