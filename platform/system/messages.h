// Messages on standard error, as every program of the kit writes them. Header-only and
// plain: the batch tools use it without linking the screen library (screen/runtime.h
// names it there).
#pragma once

#include <cerrno>
#include <string>

namespace pc {

// The name the program was started under, for the start of every message on standard
// error ("askvar: ..."): a script that runs several programs can tell which one spoke.
inline const char* program_name() { return program_invocation_short_name; }

// Text from the command line, the environment or a file as a message may show it:
// control characters (C0, DEL and C1) in the caret notation of cat -v ("^[", "^?",
// "M-^["), so that no byte of a name reaches the terminal as a command; everything else
// as it is.
inline std::string visible(const std::string& text) {
  std::string out;
  auto caret = [&out](unsigned c) {
    out += '^';
    out += static_cast<char>(c == 0x7F ? '?' : c + '@');
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c == 0x7F) {
      caret(c);
      continue;
    }
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    // A whole UTF-8 sequence passes, unless it is a C1 control (U+0080 to U+009F), which
    // some terminals obey; a stray byte in the C1 range is shown as well.
    const std::size_t length = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c < 0xF0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
    bool whole = length > 0 && i + length <= text.size();
    for (std::size_t k = 1; whole && k < length; ++k)
      whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (whole && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) {
      out += "M-";
      caret(static_cast<unsigned char>(text[i + 1]) - 0x80);
      ++i;
    } else if (whole) {
      out.append(text, i, length);
      i += length - 1;
    } else if (c < 0xA0) {
      out += "M-";
      caret(c - 0x80);
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace pc
