// The selection loop and its input mappers. The help page, the help viewer and the about
// box map their input through the same key_action and click_action.
#pragma once

#include <cstdint>
#include <functional>

#include "menu/menu.h"
#include "screen/list.h"

// Set by key_action when the key was an item's hot key (it then returns the index + 1).
extern bool hot_key_hit;

// A screen cell, column and line from 1.
struct Cell {
  int col;
  int line;
};

// The key word (scan code low, character high) and the Alt state mapped to an action, or
// to a hot-key item's index + 1 with hot set.
int map_key(const Menu& menu, uint16_t key, bool alt, bool& hot);
// Reads one key (only called when one is waiting) and maps it; sets hot_key_hit.
int key_action(const Menu& menu);

// A left-button press at press mapped to an action; release gives the cell where the
// button came up (waiting for it), and is not called for the scroll-bar arrows and page
// areas, which repeat while the button is held. May move current (ACT_MOVED).
int map_click(const Menu& menu, int32_t& current, int32_t top, Cell press,
              const std::function<Cell()>& release);
// Called while the left button is down.
int click_action(const Menu& menu, int32_t& current, int32_t top);
// Waits until the left button is up; the pointer's cell then.
Cell wait_button_release();
// Waits until the right button is up.
void wait_right_button_release();
