// Shadowed, cleared, double-framed boxes.
#pragma once

#include <cstdint>

// A box's inner layout: its frame stands BOX_INSET_COLS columns in from the box's left
// and right edges and BOX_INSET_LINES line in from its top and bottom, and the frame's
// rectangle is the text window while the box is open: the frame's top-left corner is
// window cell (1, 1). A box around a frame of W x H cells is W + 2 * BOX_INSET_COLS
// columns by H + 2 * BOX_INSET_LINES lines.
constexpr int BOX_INSET_COLS = 2;
constexpr int BOX_INSET_LINES = 1;

// Opens a box (screen coordinates): shadow, cleared area, frame. Afterwards the text
// window is the frame's rectangle (left + BOX_INSET_COLS, top + BOX_INSET_LINES) to
// (right - BOX_INSET_COLS, bottom - BOX_INSET_LINES) and the console colours are the
// window colours. A non-zero keep (Pelmora's /NoRedraw) draws
// nothing and only sets the text window.
void open_window(int left, int top, int right, int bottom, int8_t keep = 0);
// The close box on a box's top frame line, window columns 3 to 5: "[ ]" in the window
// colours with its mark 0xFE in top_bg on window_bg (shown), or the frame line put back
// (not shown).
void draw_close_box(bool shown);
// Draws a frame in window coordinates; double_frame picks the double lines.
void draw_frame(int left, int top, int right, int bottom, bool double_frame, uint8_t attr);
