// Shadowed, cleared, double-framed boxes.
#pragma once

#include <cstdint>

// Opens a box (screen coordinates): shadow, cleared area, frame. Afterwards the text
// window is the frame's rectangle (left + 2, top + 1) to (right - 2, bottom - 1) and the
// console colours are the window colours. A non-zero keep (Pelmora's /NoRedraw) draws
// nothing and only sets the text window.
void open_window(int left, int top, int right, int bottom, int8_t keep = 0);
// The close box on a box's top frame line, window columns 3 to 5: "[ ]" in the window
// colours with its mark 0xFE in top_bg on window_bg (shown), or the frame line put back
// (not shown).
void draw_close_box(bool shown);
// Draws a frame in window coordinates; double_frame picks the double lines.
void draw_frame(int left, int top, int right, int bottom, bool double_frame, uint8_t attr);
