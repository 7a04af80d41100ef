// The screen file: a copy of the text screen carried from one Pelmora run to a later one
// (/SaveScr writes it, /GetScr reads it back under the next menu).
#pragma once

#include <array>
#include <cstdint>

// The whole 80 x 25 screen as save_screen copies it: 2000 cells of character then
// attribute (4000 bytes), then filler. The screen file holds exactly one, no header.
constexpr int SCREEN_IMAGE_SIZE = 4096;
using ScreenImage = std::array<uint8_t, SCREEN_IMAGE_SIZE>;

constexpr int SCREEN_FILE_OK = 0;
constexpr int SCREEN_FILE_FAILED = 2;

// Writes the screen part of the image (its first 4000 bytes) and zeros as the filler.
// SCREEN_FILE_FAILED, after the "Cannot write screen file" message at the cursor, when
// the file cannot be created, written or closed.
int write_screen_file(const char* name, const uint8_t* image);
// Puts the file's screen on the display. SCREEN_FILE_FAILED, after the "Cannot read
// screen file" message at the cursor, when it cannot be opened or read, or is not an
// ordinary file; the screen is then left as it was.
int read_screen_file(const char* name);
