// The C run time's small services as every program of the kit uses them. Header-only:
// the batch tools include it without linking the screen library.
#pragma once

#include <cstdint>

#include "platform/system/messages.h"

// Messages on standard error begin with the program's name and show names visibly.
using pc::program_name;
using pc::visible;

// The long-integer conversion of numeric arguments: leading blanks skipped, an optional
// sign, digits up to the first non-digit, 0 when there are none; the result narrowed to a
// signed 16-bit value (its low 16 bits, as the PC's int takes a long).
inline int16_t to_int16(const char* text) {
  if (text == nullptr) return 0;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' ||
         *text == '\f')
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  // Accumulate in 32 bits with wrap-around: the low 16 bits come out as the PC's
  // conversion gives them for any value that fits a long.
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10u + static_cast<uint32_t>(*text++ - '0');
  if (negative) value = 0u - value;
  return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}
