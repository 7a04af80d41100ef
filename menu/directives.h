// The tables behind apply_directive and apply_switch: one row for each "#" directive of a
// menu file and each "/" switch of the command line, with the name looked for and what it
// does. A new directive or switch is one row, placed where its name may not be taken for
// an older one. Needed by the tests; the program itself goes through menu.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "menu/menu.h"

// Both kinds are found loosely, as menu files and batch files written for the old program
// expect: a name counts wherever it stands in the upper-cased text, not as a whole word.
// Only ASCII letters change case.
std::string upper_case(const char* text, std::size_t from);

// A directive reads its value, if it has one, from fixed columns of the line as written
// (counted from 1 at the "#"). False after a "Missing %" message.
using DirectiveAction = bool (*)(Menu& menu, const char* line);

struct Directive {
  const char* name;  // upper case, looked for from the line's second character on
  DirectiveAction apply;
};

// In the order the names are looked for: the first one found anywhere in the line decides
// and the others are not looked for.
std::span<const Directive> directive_table();

// The row a directive line belongs to: none for a comment ("#" and a blank) or a line that
// holds none of the names.
const Directive* find_directive(const char* line);

// A switch acts on the upper-cased switch text; it may shorten the text the later rows
// see.
using SwitchAction = void (*)(Menu& menu, std::string& text);

struct Switch {
  const char* name;  // upper case, looked for anywhere in the text
  SwitchAction apply;
};

// Every row is tried on every switch text, in this order, each on its own: one text may
// set several options.
std::span<const Switch> switch_table();
