// The "#" directives of a menu file and the "/" switches of the command line. Both are
// found loosely, by looking for their names anywhere in the upper-cased text, and the
// directives take their values from fixed columns: menu files written for the old
// program rely on both.
#include <cctype>
#include <cstring>
#include <string>

#include "menu/menu.h"
#include "screen/dos.h"
#include "screen/runtime.h"

namespace {

std::string upper_case(const char* text, std::size_t from) {
  std::string copy(text);
  for (std::size_t i = from; i < copy.size(); ++i)
    copy[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(copy[i])));
  return copy;
}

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

void set_backdrop(Menu& menu, const char* line) {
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
}

}  // namespace

bool apply_directive(Menu& menu, const char* line) {
  if (line[0] == '\0' || line[1] == ' ') return true;
  const std::string upper = upper_case(line, 1);
  auto has = [&](const char* name) { return upper.find(name) != std::string::npos; };

  if (has("WINDOW")) {
    menu.rows = fixed_number(line, 9, 2);
    menu.options |= FLAG_WINDOW;
  } else if (has("BACKDROP")) {
    set_backdrop(menu, line);
  } else if (has("HELP=")) {
    char value[FIELD_SIZE];
    if (!file_value(line, 7, value)) return false;
    if (std::strlen(value) > 2) {
      copy_name(menu.help_program, value);
      menu.options |= FLAG_HELP_PROGRAM;
    }
  } else if (has("SAVESCR=")) {
    char value[FIELD_SIZE];
    if (!file_value(line, 10, value)) return false;
    copy_name(menu.screen_file, value);
  } else if (has("STATUSBAR")) {
    menu.options |= FLAG_STATUS_BAR;
  } else if (has("CLOCK")) {
    menu.options |= FLAG_CLOCK;
  } else if (has("EXITY")) {
    menu.exit_line = fixed_number(line, 8, 2);
  } else if (has("ALTX=")) {
    menu.alt_x_code = fixed_number(line, 7, 3);
  }
  return true;
}

bool collect_switches(int count, const char* const* args, SwitchList& list) {
  char switches[SWITCH_STRING_CHARS + 1] = {};
  std::size_t length = 0;
  for (int a = 0; a < count; ++a) {
    // On Linux a "/" inside another argument belongs to a path (@/home/keeper/x.mnu), so
    // only arguments that begin with one are switches.
    if (args[a][0] != '/') continue;
    for (const char* p = args[a]; *p != '\0' && length < SWITCH_STRING_CHARS; ++p)
      switches[length++] = *p;
  }
  list.count = 0;
  for (std::size_t i = 0; i < length;) {
    while (i < length && switches[i] == '/') ++i;
    if (i >= length) break;
    std::size_t n = 0;
    while (i < length && switches[i] != '/') list.text[list.count][n++] = switches[i++];
    list.text[list.count][n] = '\0';
    ++list.count;
  }
  return list.count > 0;
}

void apply_switches(Menu& menu, const SwitchList& list) {
  for (int i = 0; i < list.count; ++i) apply_switch(menu, list.text[i]);
}

void apply_switch(Menu& menu, const char* text) {
  std::string upper = upper_case(text, 0);
  auto has = [&](const char* name) { return upper.find(name) != std::string::npos; };

  if (has("KEEP")) menu.keep = 1;
  if (has("NOREDRAW")) menu.no_redraw = 1;
  if (has("NOBAR")) menu.no_bar = 1;
  if (has("+")) {
    // The first character is taken for the "+" whatever it is, and the later tests see
    // the text without it.
    upper.erase(0, 1);
    menu.first_item = static_cast<int16_t>(to_int16(upper.c_str()) - 1);
  }
  if (has("NOWAIT")) menu.no_wait = 1;
  if (has("MESSAGE")) menu.message = 1;
  if (has("LASTITEM")) menu.last_item = 1;
  if (has("BEEP")) menu.beep = 1;
  if (has("GETSCR")) menu.options |= FLAG_GET_SCREEN;
  if (has("SAVESCR")) menu.options |= FLAG_SAVE_SCREEN;
}
