// 8-bit codesets and the line-drawing set.
#include "charset.h"

namespace pc::term {
namespace {

// ISO 8859-15 differs from 8859-1 in eight places.
struct Swap {
  uint8_t byte;
  char32_t cp;
};
constexpr Swap kLatin9[] = {{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161}, {0xB4, 0x017D},
                            {0xB8, 0x017E}, {0xBC, 0x0152}, {0xBD, 0x0153}, {0xBE, 0x0178}};

struct Drawing {
  char32_t first, last;
  char name;
};
// The box-drawing and block characters code page 437 has, with the arrows and symbols the
// line-drawing set also holds.
constexpr Drawing kDrawing[] = {
    {0x2500, 0x2501, 'q'}, {0x2550, 0x2550, 'q'},  // horizontal
    {0x2502, 0x2503, 'x'}, {0x2551, 0x2551, 'x'},  // vertical
    {0x250C, 0x250F, 'l'}, {0x2552, 0x2554, 'l'},  // upper left
    {0x2510, 0x2513, 'k'}, {0x2555, 0x2557, 'k'},  // upper right
    {0x2514, 0x2517, 'm'}, {0x2558, 0x255A, 'm'},  // lower left
    {0x2518, 0x251B, 'j'}, {0x255B, 0x255D, 'j'},  // lower right
    {0x251C, 0x2523, 't'}, {0x255E, 0x2560, 't'},  // tee pointing right
    {0x2524, 0x252B, 'u'}, {0x2561, 0x2563, 'u'},  // tee pointing left
    {0x252C, 0x2533, 'w'}, {0x2564, 0x2566, 'w'},  // tee pointing down
    {0x2534, 0x253B, 'v'}, {0x2567, 0x2569, 'v'},  // tee pointing up
    {0x253C, 0x254B, 'n'}, {0x256A, 0x256C, 'n'},  // cross
    {0x2580, 0x2590, '0'}, {0x25A0, 0x25A0, '0'},  // blocks, halves, the small square
    {0x2591, 0x2591, 'h'},                         // light shade
    {0x2592, 0x2593, 'a'},                         // medium and dark shade
    {0x2191, 0x2191, '-'}, {0x25B2, 0x25B2, '-'},  // up
    {0x2193, 0x2193, '.'}, {0x25BC, 0x25BC, '.'},  // down
    {0x2192, 0x2192, '+'}, {0x25BA, 0x25BA, '+'},  // right
    {0x2190, 0x2190, ','}, {0x25C4, 0x25C4, ','},  // left
    {0x2666, 0x2666, '`'},                         // diamond
    {0x2264, 0x2264, 'y'}, {0x2265, 0x2265, 'z'},  // less / greater or equal
    {0x03C0, 0x03C0, '{'},                         // pi
    {0x2022, 0x2022, '~'}, {0x2219, 0x2219, '~'},  // bullet
};

}  // namespace

char32_t codeset_to_unicode(Charset set, uint8_t byte) {
  if (byte < 0x80) return byte;
  switch (set) {
    case Charset::UTF8:
    case Charset::ASCII:
      return 0;
    case Charset::LATIN9:
      for (const Swap& s : kLatin9)
        if (s.byte == byte) return s.cp;
      [[fallthrough]];
    case Charset::LATIN1:
      return byte < 0xA0 ? 0 : byte;  // C1 controls are no characters
  }
  return 0;
}

int unicode_to_codeset(Charset set, char32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (set == Charset::LATIN9) {
    for (const Swap& s : kLatin9) {
      if (s.cp == cp) return s.byte;
      if (s.byte == cp) return -1;  // the 8859-1 character this place held
    }
  }
  if ((set == Charset::LATIN1 || set == Charset::LATIN9) && cp >= 0xA0 && cp <= 0xFF)
    return static_cast<int>(cp);
  return -1;
}

char line_drawing_name(char32_t cp) {
  for (const Drawing& d : kDrawing)
    if (cp >= d.first && cp <= d.last) return d.name;
  return 0;
}

char line_drawing_ascii(char name) {
  switch (name) {
    case 'q': return '-';
    case 'x': return '|';
    case 'a': case 'h': case '0': return '#';
    case '-': return '^';
    case '.': return 'v';
    case '+': return '>';
    case ',': return '<';
    case 'y': return '<';
    case 'z': return '>';
    case '~': return 'o';
    case '{': return '*';
    default: return '+';  // corners, tees, the cross, the diamond
  }
}

char ascii_stand_in(char32_t cp) {
  switch (cp) {
    case 0x2261: return '=';  // identical to: the backdrop's symbol
    case 0x2248: return '~';
    case 0x00B7: case 0x2219: return '.';
    case 0x00AB: return '<';
    case 0x00BB: return '>';
    default: return '\0';
  }
}

}  // namespace pc::term
