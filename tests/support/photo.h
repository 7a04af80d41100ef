// A photograph of the screen as the headless display writes it: the screen image (cells
// of character then attribute, line by line), then filler.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "screen/screen.h"

namespace testing_support {

struct Photo {
  std::array<uint8_t, SCREEN_FILE_BYTES> bytes{};
  bool loaded = false;

  bool load(const std::string& path);
  // Cells count from column 1, line 1.
  uint8_t ch(int col, int line) const { return bytes[index(col, line)]; }
  uint8_t attr(int col, int line) const { return bytes[index(col, line) + 1]; }
  // length characters from (col, line), as the code page 437 bytes they are.
  std::string text(int col, int line, int length) const;
  // The same as UTF-8, for readable failure messages.
  std::string text_utf8(int col, int line, int length) const;
  // The whole screen as 25 UTF-8 lines.
  std::string dump() const;

 private:
  static std::size_t index(int col, int line) {
    return static_cast<std::size_t>(((line - 1) * SCREEN_COLS + (col - 1)) * 2);
  }
};

}  // namespace testing_support
