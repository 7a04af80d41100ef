// The text screen as every layer sees it: its size, the image of its cells and the cursor
// shapes. Plain constants and one type: the screen library names them for the programs.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pc {

constexpr int SCREEN_COLS = 80;
constexpr int SCREEN_LINES = 25;
constexpr int SCREEN_CELLS = SCREEN_COLS * SCREEN_LINES;

// The whole screen's cells, line by line, each a code page 437 character then its
// attribute ("?" where the cell holds a character the code page lacks): what the screen
// file and the headless display's photographs hold. A copy taken in a run also keeps
// those cells' text for that run, so a screen put back shows it again.
struct ScreenImage : std::array<uint8_t, SCREEN_CELLS * 2> {
  std::array<uint16_t, SCREEN_CELLS> text{};  // the cells' text marks (the model's Cell::text)
};
// On disk an image is followed by zeros up to this size.
constexpr std::size_t SCREEN_FILE_BYTES = 4096;

// Cursor shapes as BIOS function 01h takes them: start scan line high, end line low.
constexpr uint16_t CURSOR_UNDERLINE = 0x0607;       // the colour adapter's underline
constexpr uint16_t CURSOR_MONO_UNDERLINE = 0x0B0C;  // the monochrome adapter's
constexpr uint16_t CURSOR_BLOCK = 0x0106;           // the insert cursor
constexpr uint16_t CURSOR_HIDDEN = 0x2000;          // bit 5 of the start line hides it

}  // namespace pc
