// Help for the current item: the built-in help page, the help-file viewer and the
// external help program.
#pragma once

#include <span>

#include "menu/menu.h"

constexpr int HELP_OK = 0;
constexpr int HELP_CANNOT_OPEN = 2;

// The help viewer's window, a second menu over the first one.
constexpr int HELP_COLUMN = 11;
constexpr int HELP_LINE = 5;
constexpr int HELP_ROWS = 11;
constexpr int HELP_TEXT_WIDTH = 48;
// What a help file's lines and title keep (their fields, less the pointer's blank).
constexpr int HELP_LINE_CHARS = ITEM_TEXT_SIZE - 2;
constexpr int HELP_TITLE_CHARS = TITLE_SIZE - 1;
// Lines of a short help file are filled up to this many, so that it still scrolls.
constexpr int HELP_MIN_LINES = 12;

// The built-in help page's text, one entry a line of the page (code page 437), each at
// most HELP_PAGE_CELLS characters.
constexpr int HELP_PAGE_CELLS = 57;
std::span<const char* const> help_page_text();
// The built-in help page for item current, with the way on to the item's own help.
// Called with the mouse pointer hidden; puts back the screen and the text-mode state.
int show_help_page(Menu& menu, int current);
// The item's own help: the external program when the menu names one and the item has an
// argument for it, else its help file, else nothing.
int get_item_help(Menu& menu, int current);
// Shows the item's help file in the viewer. HELP_CANNOT_OPEN after the message.
int view_help_file(Menu& menu, int current);
// Reads a help file into a record prepared by init_menu. stored_name is the item's
// help_file as the menu holds it, its leading blank included. HELP_CANNOT_OPEN after the
// message.
int load_help_file(const char* stored_name, Menu& help);
// The viewer's loop over a loaded help record.
int run_help_viewer(Menu& help);
// Runs the menu's help program with the item's argument under a "Getting help..." box.
int run_external_help(Menu& menu, int current);
