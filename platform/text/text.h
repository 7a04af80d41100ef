// Unicode text as the screen shows it: UTF-8 decoding (bytes that are not UTF-8 are code
// page 437 as they stand, so old files keep working), grapheme clusters in NFC, their
// widths in cells, and the case mappings the line editor and the hot keys use. Widths,
// breaks, normalisation and case come from libutf8proc; nothing here guesses on its own.
//
// A cluster shows in 0, 1 or 2 cells:
//   - 2 for East Asian Wide and Fullwidth characters, emoji presentation, an emoji made
//     so by U+FE0F and a pair of regional indicators (a flag);
//   - 0 for a cluster that starts with a control or format character (bidi marks and
//     overrides, zero-width spaces, C1 controls): it shows nothing and moves nothing;
//   - 1 for everything else. A combining mark with nothing to combine with (at the start
//     of a text) is shown on a no-break space.
// What a terminal draws for a cluster longer than kMaxShownBytes (50 marks on one base,
// a chain of 20 emoji) is anybody's guess: such a cluster shows its first character with
// the marks that fit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::text {

constexpr std::size_t kMaxShownBytes = 32;

// Decodes one UTF-8 sequence at text[i] into cp; returns its length, or 0 when the bytes
// there are not valid UTF-8 (overlong forms, surrogates and values past U+10FFFF are not).
std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp);
// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t cp);

// One character as the screen shows it.
struct Cluster {
  std::string_view source;  // the bytes it was read from, as they stand
  std::string shown;        // what a cell holds: NFC UTF-8 (empty when width is 0)
  uint8_t width = 0;        // cells
  // Terminals disagree on how wide they draw it (emoji, flags, sequences joined by
  // U+200D): the renderer places the cursor itself after it.
  bool uncertain = false;
  bool raw = false;  // one byte that is not UTF-8, shown as its code page 437 glyph
  uint8_t cp437 = '?';  // the code page 437 byte of the character; '?' when none
};

// Reads a text cluster by cluster.
class ClusterReader {
 public:
  explicit ClusterReader(std::string_view bytes) : bytes_(bytes) {}
  // The next cluster into out; false at the end.
  bool next(Cluster& out);

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
};

// Cells the text takes, and the number of clusters in it.
int width(std::string_view bytes);
int cluster_count(std::string_view bytes);
// The longest start of the text that takes at most max_cells cells, cut at a cluster's
// end; never a character cut in half.
std::string_view fit(std::string_view bytes, int max_cells);

// NFC of the valid UTF-8 in the text; other bytes stay as they stand.
std::string nfc(std::string_view bytes);
// Unicode's simple upper-case mapping (ASCII as toupper); bytes that are not UTF-8 stay.
std::string to_upper(std::string_view bytes);
// Case folded (Unicode's full folding, in NFC) for matching keys: two characters match
// when their folds are equal; ASCII folds to lower case.
std::string fold(std::string_view bytes);
// The character is one a user can type into a field: neither a control nor a format
// character, nor a lone surrogate or a non-character.
bool printable(char32_t cp);

}  // namespace pc::text
