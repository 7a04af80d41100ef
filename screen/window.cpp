// Shadowed, cleared, double-framed boxes.
#include "window.h"

#include "screen.h"

namespace {
// Draws boxes in layers: a shadow recoloured from what the screen already shows, a cleared area,
// then a frame set in from the edges. Opening a box takes screen coordinates but leaves the text
// window on the frame's rectangle, so the frame and the close box are drawn in window coordinates
// and need that window in force.
constexpr uint8_t kSingle[6] = {0xDA, 0xC4, 0xBF, 0xB3, 0xC0, 0xD9};
constexpr uint8_t kDouble[6] = {0xC9, 0xCD, 0xBB, 0xBA, 0xC8, 0xBC};

void put_at(int col, int line, uint8_t ch, uint8_t attr) {
  goto_xy(col, line);
  put_char_attr(ch, attr, 1, 0);
}
}  // namespace

void draw_close_box(bool shown) {
  constexpr uint8_t kCloseMark = 0xFE;
  const uint8_t attr = window_attr();
  if (shown) {
    put_text_at(3, 1, "[ ]", 3, attr, 0);
    // Overwrites the blank between the brackets, which stand in columns 3 and 5, so it must follow
    // them.
    put_at(4, 1, kCloseMark, attr_of(colors().window_bg, colors().top_bg));
  } else {
    const char line[3] = {static_cast<char>(kDouble[1]), static_cast<char>(kDouble[1]),
                          static_cast<char>(kDouble[1])};
    put_text_at(3, 1, line, 3, attr, 0);
  }
}

void open_window(int left, int top, int right, int bottom, int8_t keep) {
  if (keep != 0) {
    text_window(left + BOX_INSET_COLS, top + BOX_INSET_LINES, right - BOX_INSET_COLS,
                bottom - BOX_INSET_LINES);
    return;
  }
  // The shadow: the box's rectangle moved two columns right and one line down takes the
  // shadow colours; the box itself then covers all of it but the two bands.
  if (right + 2 <= SCREEN_COLS && bottom + 1 <= SCREEN_LINES && left + 2 <= right + 2 &&
      top + 1 <= bottom + 1) {
    ScreenImage shadow{};  // a rectangle of the screen fits the whole screen's image
    const int cells = (right - left + 1) * (bottom - top + 1);
    if (static_cast<std::size_t>(cells) * 2 <= shadow.size() &&
        copy_screen_rect(left + 2, top + 1, right + 2, bottom + 1, shadow.data())) {
      const uint8_t attr = attr_of(colors().shadow_bg, colors().shadow_fg);
      // Each cell is a character byte and then its attribute, so cell 0 has its attribute at byte
      // 1 and cell 1 at byte 3. The characters stay, and the text under the shadow remains
      // readable in the shadow colours.
      for (int i = 0; i < cells; ++i) shadow[static_cast<std::size_t>(2 * i + 1)] = attr;
      paste_screen_rect(left + 2, top + 1, right + 2, bottom + 1, shadow.data());
    }
  }
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  // The window covers the whole box while it is cleared, so the margin outside the frame takes the
  // window colour too; only then is it narrowed to the frame.
  text_window(left, top, right, bottom);
  clear_window();
  text_window(left + BOX_INSET_COLS, top + BOX_INSET_LINES, right - BOX_INSET_COLS,
              bottom - BOX_INSET_LINES);
  // A box from column 10 to 30 gives 30 - 10 + 1 - 4 = 17, the width of the window from 12 to 28.
  draw_frame(1, 1, right - left + 1 - 2 * BOX_INSET_COLS, bottom - top + 1 - 2 * BOX_INSET_LINES,
             true, window_attr());
}

void draw_frame(int left, int top, int right, int bottom, bool double_frame, uint8_t attr) {
  const uint8_t* p = double_frame ? kDouble : kSingle;
  // In a frame one column wide the right corners go one column further on, so they do not
  // overwrite the left ones.
  const int right_corner = right > left ? right : left + 1;
  put_at(left, top, p[0], attr);
  for (int col = left + 1; col <= right - 1; ++col) put_at(col, top, p[1], attr);
  put_at(right_corner, top, p[2], attr);
  for (int line = top + 1; line <= bottom - 1; ++line) {
    put_at(left, line, p[3], attr);
    put_at(right, line, p[3], attr);
  }
  put_at(left, bottom, p[4], attr);
  for (int col = left + 1; col <= right - 1; ++col) put_at(col, bottom, p[1], attr);
  put_at(right_corner, bottom, p[5], attr);
}
