// Help for the current item: the built-in help page, and from there (or at once, for an
// item that asks for it) the item's own help file or external help program.
#pragma once

#include "menu/menu.h"

// Called by the selection loop with the mouse pointer hidden; the loop sets its text
// window back to the menu frame afterwards. Returns 0.
int show_help_page(Menu& menu, int current);
