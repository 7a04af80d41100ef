// The "/" switches of the command line: gathering the switch texts and the table of names
// each text is searched for.
#include <cstring>
#include <string>

#include "menu/directives.h"
#include "menu/menu.h"
#include "screen/runtime.h"

namespace {

template <uint8_t Menu::*Field>
void set_field(Menu& menu, std::string&) {
  menu.*Field = 1;
}

template <uint16_t Flag>
void set_option(Menu& menu, std::string&) {
  menu.options |= Flag;
}

// /+n: the first character is taken for the "+" whatever it is, and the later rows see the
// text without it.
void set_first_item(Menu& menu, std::string& text) {
  text.erase(0, 1);
  menu.first_item = static_cast<int16_t>(to_int16(text.c_str()) - 1);
}

// Any text that holds a name sets its option (NoRedraw and NoRedrawX alike; NoBarBeep
// sets both). The order counts only around "+", which shortens the text for the rows
// after it: of "+NoWait" they see "NOWAIT", of "BEEP+" they see "EEP+" and ring no bell.
constexpr Switch kSwitches[] = {
    {"KEEP", set_field<&Menu::keep>},
    {"NOREDRAW", set_field<&Menu::no_redraw>},
    {"NOBAR", set_field<&Menu::no_bar>},
    {"+", set_first_item},
    {"NOWAIT", set_field<&Menu::no_wait>},
    {"MESSAGE", set_field<&Menu::message>},
    {"LASTITEM", set_field<&Menu::last_item>},
    {"BEEP", set_field<&Menu::beep>},
    {"GETSCR", set_option<FLAG_GET_SCREEN>},
    {"SAVESCR", set_option<FLAG_SAVE_SCREEN>},
};

}  // namespace

std::span<const Switch> switch_table() { return kSwitches; }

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
  for (const Switch& row : kSwitches)
    if (upper.find(row.name) != std::string::npos) row.apply(menu, upper);
}
