// The menu's input mapping: a key or a click in, an action (MenuAction) and, for an item's
// hot key, its item out, as a ListInput for the list's loop pass. The selection loop, the
// help page, the help viewer and the about box read their input through these.
#pragma once

#include <cstdint>
#include <functional>

#include "menu/menu.h"
#include "screen/list.h"

// A screen cell, column and line from 1.
struct Cell {
  int col;
  int line;
};

// The key word (scan code low, character high) and the Alt state mapped to an action. An
// item's hot key gives ACT_CHOOSE with the item; every other key gives item -1.
ListInput map_key(const Menu& menu, uint16_t key, bool alt);
// Reads one key (only called when one is waiting) and maps it.
ListInput key_action(const Menu& menu);

// A left-button press at press mapped to an action; release gives the cell where the
// button came up (waiting for it), and is not called for the scroll-bar arrows and page
// areas, which repeat while the button is held. May move current (ACT_MOVED).
int map_click(const Menu& menu, int32_t& current, int32_t top, Cell press,
              const std::function<Cell()>& release);
// Called while the left button is down: the click on the menu window whose view is given,
// settled unless it is a held scroll-bar action, which the key test paces.
ListInput click_action(const Menu& menu, ListView& view);
// Waits until the left button is up; the pointer's cell then.
Cell wait_button_release();
