// The about box: the program's name, version and credit lines, until a key or a button.
#pragma once

#include "menu/menu.h"

// Called with the mouse pointer hidden. The key or button that closes the box is used
// up; the caller sets its own text window back afterwards.
void show_about_box(const Menu& menu);
