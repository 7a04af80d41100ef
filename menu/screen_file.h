// The screen file: a copy of the text screen carried from one Pelmora run to a later one
// (/SaveScr writes it, /GetScr reads it back under the next menu).
#pragma once

#include "screen/screen.h"

// The screen file holds exactly one screen image as save_screen copies it, then zeros up
// to SCREEN_FILE_BYTES; no header.

constexpr int SCREEN_FILE_OK = 0;
constexpr int SCREEN_FILE_FAILED = 2;

// Writes the image and zeros as the filler.
// SCREEN_FILE_FAILED, after the "Cannot write screen file" message at the cursor, when
// the file cannot be created, written or closed.
int write_screen_file(const char* name, const ScreenImage& image);
// Puts the file's screen on the display. SCREEN_FILE_FAILED, after the "Cannot read
// screen file" message at the cursor, when it cannot be opened or read, or is not an
// ordinary file; the screen is then left as it was.
int read_screen_file(const char* name);
