// DirPick: the files that match a pattern in a scrolling window, marked by the user and
// written into a selection file, one name per line.
//
// PickList is the program's whole state: filled by the scan, marked by the list window,
// read by the writer. The list window's command table, its click rule and its list step
// are pure functions so they are tested without a screen; the list step and the thumb rule
// are the screen library's, shared with the menu.
#pragma once

#include <array>
#include <span>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "screen/dos.h"
#include "screen/list.h"

constexpr const char* DIRPICK_VERSION = "v1.00\xC3\x9F";  // the sharp s, as UTF-8

constexpr int NAME_WIDTH = 32;               // cells of the name field
constexpr int ROW_CELLS = NAME_WIDTH + 2;    // a row: a blank, the name field, a blank
constexpr int MAX_ROWS = 10;                 // visible rows at most
constexpr int LABEL_COUNT = 3;

// Results of the scan and the writer; the program's exit codes are in main.cpp.
constexpr int PICK_OK = 0;
constexpr int PICK_NONE_FOUND = 3;   // scan: nothing matched
constexpr int PICK_NONE_MARKED = 3;  // writer: nothing marked, the file is left alone
constexpr int PICK_CANNOT_WRITE = 4;
constexpr int PICK_GIVEN_UP = 5;     // scan: Esc typed while the folder was read

struct PickList {
  int16_t column = 0;   // the window's left column, argument x
  int16_t line = 0;     // its top line, argument y
  int rows = 0;         // visible rows: file_count, at most MAX_ROWS
  int32_t file_count = 0;
  int name_width = NAME_WIDTH;
  std::string title;
  int button_count = 0;
  std::array<std::string, LABEL_COUNT> button_labels;
  // Every match is kept: the list has no fixed limit. Each name is held once, as the
  // file system holds it (written whole to the selection file); its mark is 0, or the
  // colour scheme's mark_fg while marked.
  NameList names;
  std::vector<uint8_t> marks;
};

// Adds a name, unmarked, behind the others.
void add_pick_name(PickList& list, const std::string& name);

// The moves are the scrolling list's own (screen/list.h).
enum PickCommand : int {
  PICK_NOTHING = LIST_NONE,
  PICK_UP = LIST_UP,
  PICK_DOWN = LIST_DOWN,
  PICK_PAGE_UP = LIST_PAGE_UP,
  PICK_PAGE_DOWN = LIST_PAGE_DOWN,
  PICK_HOME = LIST_HOME,
  PICK_END = LIST_END,
  PICK_CONTINUE = 8,
  PICK_ABORT = 9,
  PICK_MOVED = 10,
  PICK_HELP = 11,
  PICK_TOGGLE = 12,
  PICK_BEEP = 255,
};

// ---- scan and output --------------------------------------------------------------------

void print_usage();
void init_pick_list(PickList& list, const char* x, const char* y);
// Fills the entries with the matching files, sorted by name. PICK_OK, PICK_NONE_FOUND, or
// PICK_GIVEN_UP when the first key typed while a big folder is read is Esc (taken): the
// list would only be closed by it, so the program ends as that Esc ends it, at once.
int scan_directory(const char* target_path, PickList& list);
// True when the name can be listed: one line of the selection file must hold it.
bool listable_name(std::string_view name);
// Writes the marked names (LF line ends, list order). PICK_OK, PICK_NONE_MARKED (after
// its box; the file is not touched) or PICK_CANNOT_WRITE (after its box).
int write_selection(const PickList& list, const char* output_filespec);
// The marked names as write_selection writes them.
std::string selection_text(const PickList& list);
// The box with a message (UTF-8), waiting for a key or a button.
void show_error_box(const std::string& message);
// The message of the scan that found nothing.
std::string not_found_message(const char* target_path);
// The message as the error box shows it: code page 437, cut so the box stays on screen.
std::string error_box_text(const std::string& message);
// A name as its row shows it: ROW_CELLS bytes of code page 437; a name wider than the
// name field is cut with a mark in the field's last cell.
std::string row_text(const std::string& name);

// ---- the list window --------------------------------------------------------------------

// Moves the window onto the 80 x 25 screen when x, y would leave part of it off.
void fit_pick_window(PickList& list);
// Runs the window; true when the user confirmed, false when the user aborted.
bool run_pick_list(PickList& list);

// A key word (scan code low, character high) mapped to its command.
PickCommand map_pick_key(uint16_t key);
// The press of the left button at screen cell (col, line) mapped to a command; a press on
// a row other than the current one moves current. wait_release tells whether the command
// waits until the button is up (the scroll arrows do not: a held button repeats them).
struct PickClick {
  PickCommand command;
  bool wait_release;
};
PickClick map_pick_click(const PickList& list, int32_t& current, int32_t top, int col,
                         int line);
// The window line of the scroll thumb for the entry at index: the menu's thumb rule.
int thumb_line(const PickList& list, int32_t index);

void draw_pick_window(const PickList& list);
void draw_rows(const PickList& list, int32_t first, int32_t end);
void draw_current_row(const PickList& list, int32_t index, int window_line);
void draw_plain_row(const PickList& list, int32_t index, int window_line);
void draw_scroll_bar(const PickList& list);
void move_scroll_thumb(const PickList& list, int32_t old_index, int32_t new_index);
PickCommand key_command();
// Reads the pointer while the left button is down, maps the press and waits for the
// release when the command asks for it.
PickClick read_pick_click(const PickList& list, int32_t& current, int32_t top);
PickCommand click_command(const PickList& list, int32_t& current, int32_t top);
void show_help_box();
// The help box's text, one entry a line (code page 437), each at most HELP_TEXT_CELLS
// characters.
constexpr int HELP_TEXT_CELLS = 57;
std::span<const char* const> pick_help_text();
