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

// A count on the command line (TakeRow's line number, RowCount's limit), read as the
// long-integer conversion reads it (leading blanks, an optional sign, the digits up to the
// first non-digit) but kept at full range: log files of millions of lines are ordinary,
// and a count cut to 16 bits names another line. False when there is no digit or the
// number is beyond what the count holds; `count` is then left alone.
inline bool to_count(const char* text, int64_t& count) {
  if (text == nullptr) return false;
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r' || *text == '\v' ||
         *text == '\f')
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  if (*text < '0' || *text > '9') return false;
  // The magnitude the sign allows: one more below zero than above.
  const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
  uint64_t value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const auto digit = static_cast<uint64_t>(*text - '0');
    if (value > (limit - digit) / 10) return false;
    value = value * 10 + digit;
  }
  count = negative ? static_cast<int64_t>(0 - value) : static_cast<int64_t>(value);
  return true;
}
