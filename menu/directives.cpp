// The "#" directives of a menu file: the table of names, in the order they are looked
// for, and the actions that take each one's value from its fixed columns.
#include "menu/directives.h"

#include <cctype>
#include <cstring>

#include "screen/dos.h"
#include "screen/runtime.h"

std::string upper_case(const char* text, std::size_t from) {
  std::string copy(text);
  for (std::size_t i = from; i < copy.size(); ++i)
    copy[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(copy[i])));
  return copy;
}

namespace {

// A number from fixed columns (counted from 1): the first column is always taken, each
// further one only while its code is above "/". Columns past the line's end give nothing.
int16_t fixed_number(const char* line, std::size_t column, std::size_t count) {
  const std::size_t length = std::strlen(line);
  char digits[8] = {};
  std::size_t taken = 0;
  for (std::size_t i = 0; i < count && column - 1 + i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(line[column - 1 + i]);
    if (i > 0 && c <= '/') break;
    digits[taken++] = static_cast<char>(c);
  }
  return to_int16(digits);
}

// The value of Help= and SaveScr=: the line from the given column on without its line
// feeds, expanded like an item field.
bool file_value(const char* line, std::size_t column, char (&value)[FIELD_SIZE]) {
  std::memset(value, 0, sizeof value);
  const std::size_t length = std::strlen(line);
  std::size_t n = 0;
  for (std::size_t i = column - 1; i < length && n < 127; ++i)
    if (line[i] != '\n') value[n++] = line[i];
  return expand_env_refs(value, sizeof value);
}

bool set_window(Menu& menu, const char* line) {
  menu.rows = fixed_number(line, 9, 2);
  menu.options |= FLAG_WINDOW;
  return true;
}

bool set_backdrop(Menu& menu, const char* line) {
  // The delimiter and the text are screen characters: a "«" delimiter is one cell.
  const std::string text = to_screen_text(line);
  const char delimiter = text.size() > 10 ? text[10] : '\0';
  // The line is split at the delimiter, runs of it counting as one; the second piece is
  // the text, or the rest of the line when the closing delimiter is missing.
  std::size_t piece = 0, start = 0, end = 0, i = 0;
  const std::size_t length = text.size();
  while (piece < 2) {
    while (i < length && text[i] == delimiter) ++i;
    if (i >= length) break;
    start = i;
    while (i < length && text[i] != delimiter) ++i;
    end = i;
    ++piece;
  }
  if (piece == 2) copy_cells(menu.backdrop_text, text.substr(start, end - start).c_str());
  menu.options |= FLAG_BACKDROP;
  return true;
}

bool set_help_program(Menu& menu, const char* line) {
  char value[FIELD_SIZE];
  if (!file_value(line, 7, value)) return false;
  // Two characters or fewer ("C:") name no program.
  if (std::strlen(value) > 2) {
    copy_name(menu.help_program, value);
    menu.options |= FLAG_HELP_PROGRAM;
  }
  return true;
}

bool set_screen_file(Menu& menu, const char* line) {
  char value[FIELD_SIZE];
  if (!file_value(line, 10, value)) return false;
  copy_name(menu.screen_file, value);
  return true;
}

template <uint16_t Flag>
bool set_option(Menu& menu, const char*) {
  menu.options |= Flag;
  return true;
}

template <int16_t Menu::*Field, std::size_t Column, std::size_t Count>
bool set_number(Menu& menu, const char* line) {
  menu.*Field = fixed_number(line, Column, Count);
  return true;
}

// The columns fit the usage text's form: "#" at column 1 and one blank after Window,
// BackDrop and ExitY.
//
// The order decides a line that holds two names, since a name counts anywhere in the
// line: a "#BackDrop" whose text holds "Window", or a "#HelpWindow", is read as #Window;
// a "#Help=" value holding "backdrop" as #BackDrop, one holding "statusbar" as #Help=;
// "#Clock StatusBar" as #StatusBar; "#AltX=5 ExitY" as #ExitY. A new name goes at the end,
// where no line that holds an older name changes meaning; a new name that holds an older
// one (HelpWindow holds WINDOW) would never be reached.
constexpr Directive kDirectives[] = {
    {"WINDOW", set_window},                          // #Window n: columns 9 and 10
    {"BACKDROP", set_backdrop},                      // #BackDrop "text": delimiter at 11
    {"HELP=", set_help_program},                     // #Help=filespec: columns 7 on
    {"SAVESCR=", set_screen_file},                   // #SaveScr=filespec: columns 10 on
    {"STATUSBAR", set_option<FLAG_STATUS_BAR>},      // #StatusBar
    {"CLOCK", set_option<FLAG_CLOCK>},               // #Clock
    {"EXITY", set_number<&Menu::exit_line, 8, 2>},   // #ExitY n: columns 8 and 9
    {"ALTX=", set_number<&Menu::alt_x_code, 7, 3>},  // #AltX=n: columns 7 to 9
};

}  // namespace

std::span<const Directive> directive_table() { return kDirectives; }

const Directive* find_directive(const char* line) {
  if (line[0] == '\0' || line[1] == ' ') return nullptr;
  const std::string upper = upper_case(line, 1);
  for (const Directive& directive : kDirectives)
    if (upper.find(directive.name) != std::string::npos) return &directive;
  return nullptr;
}

bool apply_directive(Menu& menu, const char* line) {
  const Directive* directive = find_directive(line);
  return directive == nullptr || directive->apply(menu, line);
}
