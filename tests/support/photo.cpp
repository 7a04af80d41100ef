/*
 * Loads a photograph file into a fixed byte array and turns runs of its cells into strings, raw or
 * as UTF-8 for messages.
 */
#include "photo.h"

#include <fstream>

#include "screen/dos.h"

namespace testing_support {

bool Photo::load(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  // Zeroed first, so a short or absent file leaves no cells of an earlier load.
  bytes.fill(0);
  f.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  loaded = f.gcount() == static_cast<std::streamsize>(bytes.size());
  return loaded;
}

std::string Photo::text(int col, int line, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) out += static_cast<char>(ch(col + i, line));
  return out;
}

std::string Photo::text_utf8(int col, int line, int length) const {
  std::string out;
  for (int i = 0; i < length; ++i) {
    const uint8_t c = ch(col + i, line);
    // Codes 1 to 31 become dots, so a line feed among the cells cannot break a dumped line.
    out += c < 0x20 ? std::string(1, c == 0 ? ' ' : '.') : from_screen_text(std::string(1, static_cast<char>(c)));
  }
  return out;
}

std::string Photo::dump() const {
  std::string out;
  for (int line = 1; line <= 25; ++line) out += text_utf8(1, line, 80) + "\n";
  return out;
}

}  // namespace testing_support
