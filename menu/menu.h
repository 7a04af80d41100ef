// Pelmora's menu model: the Menu record every part of the menu program fills or reads,
// the input action codes of the selection loop, and the menu definition reader with its
// directives and switches.
//
// Text that reaches the screen (title, item texts, status texts, backdrop) is held in
// code page 437, one byte a cell, so widths and positions count screen cells. Names that
// go back to the file system or to another program (screen_file, help_program,
// help_file, help_arg) are held as the user wrote them (UTF-8 on Linux), cut to their
// field on a character boundary.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/dos.h"
#include "screen/list.h"
#include "screen/screen.h"

// The version the usage text and the about box show.
constexpr char PELMORA_VERSION[] = "v4.00.00";

constexpr int MAX_ITEMS = 96;

// Field sizes, terminator included.
constexpr int TITLE_SIZE = 76;
constexpr int ITEM_TEXT_SIZE = 76;
constexpr int STATUS_SIZE = 39;
constexpr int STATUS_WIDTH = 38;
constexpr int FILE_NAME_SIZE = 80;
constexpr int HELP_ARG_SIZE = 18;
// The widest text area whose padded items (text_width + 2) still fit item_text.
constexpr int MAX_TEXT_WIDTH = ITEM_TEXT_SIZE - 3;

// Bits of Menu::options. The record never leaves the program, so the bits above the
// eighth are free for new options.
constexpr uint16_t FLAG_CLOCK = 0x01;
constexpr uint16_t FLAG_BACKDROP = 0x02;
constexpr uint16_t FLAG_WINDOW = 0x04;
constexpr uint16_t FLAG_HOT_KEYS = 0x08;
constexpr uint16_t FLAG_STATUS_BAR = 0x10;
constexpr uint16_t FLAG_HELP_PROGRAM = 0x20;
constexpr uint16_t FLAG_SAVE_SCREEN = 0x40;
constexpr uint16_t FLAG_GET_SCREEN = 0x80;

struct Menu {
  uint16_t options;
  uint8_t keep;
  uint8_t no_redraw;
  uint8_t no_bar;
  uint8_t no_wait;
  uint8_t message;
  uint8_t last_item;
  uint8_t beep;
  uint8_t no_title;
  int16_t column;
  int16_t line;
  int16_t first_item;
  int16_t exit_line;
  int16_t alt_x_code;
  int16_t rows;
  int16_t item_count;
  int16_t text_width;  // never above MAX_TEXT_WIDTH
  int16_t title_length;
  char title[TITLE_SIZE];
  char backdrop_text[TITLE_SIZE];
  char item_text[MAX_ITEMS][ITEM_TEXT_SIZE];  // padded to text_width + 2 cells
  char status_text[MAX_ITEMS][STATUS_SIZE];   // padded to 38 cells
  uint8_t exit_code[MAX_ITEMS];
  char screen_file[FILE_NAME_SIZE];
  char hot_key[MAX_ITEMS];
  uint8_t hot_key_pos[MAX_ITEMS];  // always inside item_text
  char help_program[FILE_NAME_SIZE];
  uint8_t help_direct[MAX_ITEMS];
  char help_arg[MAX_ITEMS][HELP_ARG_SIZE];
  char help_file[MAX_ITEMS][FILE_NAME_SIZE];  // with one leading blank
};

// The selection loop's input actions (the list's moves among them).
enum MenuAction : int {
  ACT_NONE = LIST_NONE,
  ACT_UP = LIST_UP,
  ACT_DOWN = LIST_DOWN,
  ACT_PAGE_UP = LIST_PAGE_UP,
  ACT_PAGE_DOWN = LIST_PAGE_DOWN,
  ACT_HOME = LIST_HOME,
  ACT_END = LIST_END,
  ACT_CLOCK = 7,
  ACT_CHOOSE = 8,
  ACT_CANCEL = 9,
  ACT_MOVED = 10,
  ACT_HELP = 11,
  ACT_ALT_X = 12,
  ACT_ABOUT = 254,
  ACT_BELL = 255,
};

// ---- Program entry and menu model

void init_menu(Menu& menu);
// The exit code for a final selection value: below 0 gives 0, an item index gives that
// item's code, 200 and above gives the value itself (DOS keeps its low 8 bits).
int result_code(const Menu& menu, int16_t selection);
// Once the start state is put back (at the end, and when a box closes), the cursor moves
// to exit_line at its start column; with exit_line 0 or less it stays on its start line.
void cursor_to_exit_line(const Menu& menu);
void print_menu_usage();

// ---- Menu definition reader

// Status of read_menu_file. Either failure ends Pelmora with exit code 0; the message has
// already been written.
constexpr int READ_OK = 0;
constexpr int READ_CANNOT_OPEN = 1;
constexpr int READ_DEFINITION_ERROR = 2;

// Line limits of the menu file, in characters (a longer line goes on as the next line).
constexpr int ITEM_LINE_CHARS = 127;
constexpr int COLUMN_LINE_CHARS = 19;
constexpr int LINE_NUMBER_LINE_CHARS = 3;
constexpr int TITLE_LINE_CHARS = 76;
// A field buffer in bytes: room for a whole item line of 127 UTF-8 characters.
constexpr std::size_t FIELD_SIZE = 4 * ITEM_LINE_CHARS + 4;

// file_arg is the first argument, "@" included.
int read_menu_file(const char* file_arg, Menu& menu);
// The lines of a menu file already opened; read_menu_file's work after the open.
int read_menu_lines(TextFile& file, Menu& menu);
// args are the program arguments without the program name: column, line, title, items,
// then switches. Needs at least four. READ_DEFINITION_ERROR after a message when there are
// more items than MAX_ITEMS.
int read_command_line_menu(int count, const char* const* args, Menu& menu);
// Writes a file error message at the console cursor (the display is opened for it); on
// standard error when there is no display at all.
void show_file_error(const char* message);

// Bits of ItemFields::present.
constexpr uint16_t FIELD_CODE = 0x01;
constexpr uint16_t FIELD_TEXT = 0x02;
constexpr uint16_t FIELD_HOT_KEY = 0x04;
constexpr uint16_t FIELD_STATUS = 0x08;
constexpr uint16_t FIELD_HELP = 0x10;
constexpr uint16_t FIELD_HELP_DIRECT = 0x20;

struct ItemFields {
  uint16_t present;
  int16_t code;
  char text[78];  // code page 437, with its leading blank
  char hot_key;
  uint8_t hot_key_pos;
  char status[STATUS_SIZE];  // code page 437, padded to 38
  char help_kind;            // 'I' help file (">"), 'X' help argument ("<")
  char help_spec[FILE_NAME_SIZE];
};

void clear_item_fields(ItemFields& fields);
// Parses one item line (with or without its line feed). False after a "Missing %"
// message: a definition error.
bool parse_item_line(const char* line, ItemFields& fields);
// Copies the field at pos into field (FIELD_SIZE bytes), stores the separator that ended
// it ('|', '>', '<', '\n', or 0 at the end of the line) and moves pos past both. True
// when more fields follow.
bool next_item_field(const char* line, std::size_t& pos, char* field, char& separator);
// Expands %NAME% references and backquote escapes in place (field holds size bytes). A
// backquote before "~" is kept for the hot-key step. False after a "Missing %" message.
bool expand_env_refs(char* field, std::size_t size);
// The title's own expansion: only "%" is escaped and the backquote stays. Writes the
// result into title (code page 437, cut to the field). False after a "Missing %" message.
bool expand_title(const char* raw, char (&title)[TITLE_SIZE]);

// Copies screen text into a field, cut to the field.
void copy_cells(char* field, std::size_t size, const char* text);
// Copies a name as the user wrote it, cut to the field without splitting a UTF-8 character.
void copy_name(char* field, std::size_t size, const char* text);
template <std::size_t N>
void copy_cells(char (&field)[N], const char* text) {
  copy_cells(field, N, text);
}
template <std::size_t N>
void copy_name(char (&field)[N], const char* text) {
  copy_name(field, N, text);
}

// ---- Directives and switches

// One "#" line of a menu file (with its line feed), by the table in directives.h. False
// after a "Missing %" message in a Help= or SaveScr= value.
bool apply_directive(Menu& menu, const char* line);

constexpr int SWITCH_STRING_CHARS = 129;
constexpr int MAX_SWITCHES = SWITCH_STRING_CHARS / 2 + 1;
struct SwitchList {
  int count;
  char text[MAX_SWITCHES][SWITCH_STRING_CHARS + 1];
};
// Gathers the switch texts from the program arguments (without the program name). Only
// arguments beginning with "/" give switches: on Linux a "/" inside another argument
// belongs to a path. False when there are none.
bool collect_switches(int count, const char* const* args, SwitchList& list);
void apply_switches(Menu& menu, const SwitchList& list);
void apply_switch(Menu& menu, const char* text);
