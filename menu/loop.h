// The selection loop: Pelmora's menu on screen until a choice, a cancel or Alt-X.
#pragma once

#include "menu/menu.h"

// Shows the menu, runs the selection loop and returns the exit code (result_code).
int run_menu(Menu& menu);
