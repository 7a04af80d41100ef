// The key strings of a terminfo entry. Kept alone in this file: the library's header
// defines a macro for every capability name and for the key names of curses.
#include "keys.h"

#include <curses.h>
#include <term.h>

namespace pc::term {
namespace {

std::string string_cap(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  return s;
}

}  // namespace

TerminfoKeys read_terminfo_keys(const char* term) {
  TerminfoKeys out;
  if (term == nullptr || *term == '\0') return out;
  int err = 0;
  if (setupterm(term, -1, &err) != OK) return out;
  std::size_t count = 0;
  const KeyCapability* caps = key_capabilities(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::string bytes = string_cap(caps[i].name);
    if (!bytes.empty()) out.keys.push_back({std::move(bytes), caps[i].word});
  }
  out.keypad_on = string_cap("smkx");
  out.keypad_off = string_cap("rmkx");
  // A mode turned on that cannot be turned off stays off.
  if (out.keypad_off.empty()) out.keypad_on.clear();
  del_curterm(cur_term);
  return out;
}

}  // namespace pc::term
