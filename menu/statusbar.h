// The decorations around the menu window: the backdrop, the key bar with the current
// item's status text on screen line 25, and the clock in the window's bottom frame line.
#pragma once

#include <cstddef>
#include <ctime>

#include "menu/menu.h"

enum ClockMode : int {
  CLOCK_FRAME = 0,  // the plain frame line
  CLOCK_LONG = 1,   // "\265 %I:%M:%S  %A, %B %d %Y \306"
  CLOCK_SHORT = 2,  // "\265 %I:%M:%S \306"
  CLOCK_TIME = 3,   // "\265 %I:%M:%S", the beginning the others share
};

// The style a menu's clock is switched on in, by the width of its text area.
ClockMode clock_style_for(int text_width);

void draw_backdrop(const char* text);
void draw_key_bar(const Menu& menu, int current);
void update_status_text(const Menu& menu, int current);
int draw_clock(const Menu& menu, ClockMode mode);

// The clock text for a time in a mode (empty for CLOCK_FRAME); at most 80 characters.
std::size_t format_clock(ClockMode mode, const std::tm& time, char (&text)[81]);
