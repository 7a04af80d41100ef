// The screen file: one screen image carried from one Pelmora run to a later one.
#pragma once

#include <array>
#include <cstdint>

// The whole 80 x 25 screen (4000 bytes of character and attribute pairs) and filler:
// also the exact layout of the screen file.
constexpr int SCREEN_IMAGE_SIZE = 4096;
using ScreenImage = std::array<uint8_t, SCREEN_IMAGE_SIZE>;

// Writes the image to the file: 0, or 2 when the file cannot be created.
int write_screen_file(const char* name, const uint8_t* image);
// Reads the file and puts its screen on the display: 0, or 2 when it cannot be opened.
int read_screen_file(const char* name);
