// The terminfo database through ncurses' low-level calls. Kept alone in this file: the
// library's header defines a macro for every capability name.
#include "caps.h"

#include <curses.h>
#include <cstring>
#include <term.h>
#undef erase_chars  // a capability's macro, and a field of ours

namespace pc::term {
namespace {

std::string string_cap(const char* name) {
  const char* s = tigetstr(name);
  // nullptr: absent; (char*)-1: not a string capability.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return {};
  // Padding ($<2>) is a delay for terminals that need one, never bytes to send: a serial
  // line's speed gives the time.
  std::string out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

}  // namespace

TerminfoFacts read_terminfo(const char* term) {
  TerminfoFacts f;
  if (term == nullptr || *term == '\0') return f;
  int err = 0;
  // A file descriptor that is not a terminal keeps ncurses from asking it for its size.
  if (setupterm(term, -1, &err) != OK) return f;
  f.found = true;
  f.cursor_addressing = !string_cap("cup").empty();
  f.colours = tigetnum("colors");
  f.mouse = !string_cap("kmous").empty();
  f.alt_screen = !string_cap("smcup").empty();
  f.erase_chars = !string_cap("ech").empty();
  f.back_colour_erase = tigetflag("bce") > 0;
  f.auto_margin = tigetflag("am") > 0;
  f.answers_position = !string_cap("u7").empty();
  f.line_absolute = string_cap("vpa") == "\x1b[%i%p1%dd";
  f.acs_pairs = string_cap("acsc");
  f.acs_on = string_cap("smacs");
  f.acs_off = string_cap("rmacs");
  f.acs_enable = string_cap("enacs");
  f.xterm_like = tigetflag("XT") > 0;
  f.acs_not_in_utf8 = tigetnum("U8") == 1;
  f.cursor_style = string_cap("Ss");
  f.cursor_style_reset = string_cap("Se");
  // RGB is a flag in most entries, a number (bits per colour) or a string in a few.
  f.direct_colour = tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !string_cap("RGB").empty() ||
                    tigetflag("Tc") > 0;
  del_curterm(cur_term);
  return f;
}

}  // namespace pc::term
