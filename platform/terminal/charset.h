// The terminal's character set where it is not UTF-8: an 8-bit codeset for text and the
// terminal's line-drawing set for the PC's lines, blocks and arrows.
#pragma once

#include <cstdint>

#include "caps.h"

namespace pc::term {

// The character a byte of an 8-bit codeset stands for; 0 where the codeset has none
// (ASCII's upper half).
char32_t codeset_to_unicode(Charset set, uint8_t byte);

// The byte of an 8-bit codeset for a character; -1 where the codeset lacks it.
int unicode_to_codeset(Charset set, char32_t cp);

// The vt100 line-drawing name ('q' for a horizontal line, 'l' for the upper left corner...)
// of a line, block or arrow character; 0 for any other character. Double lines draw as
// single ones: the set has no others.
char line_drawing_name(char32_t cp);

// What an ASCII terminal shows for a line-drawing name it lacks.
char line_drawing_ascii(char name);

// An ASCII character that keeps the meaning of one the codeset lacks (the triple bar as
// "="); 0 where there is none.
char ascii_stand_in(char32_t cp);

}  // namespace pc::term
