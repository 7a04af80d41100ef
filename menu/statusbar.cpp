// Backdrop, key bar, status text and clock.
#include "menu/statusbar.h"

#include <algorithm>
#include <cstring>
#include <ctime>

#include "menu/window.h"
#include "screen/dos.h"
#include "screen/screen.h"

namespace {

constexpr uint8_t BACKDROP_SYMBOL = 0xF0;
constexpr uint8_t KEY_BAR_DIVIDER = 0xB3;
constexpr char FRAME_LINE = static_cast<char>(0xCD);
constexpr int KEY_BAR_LINE = SCREEN_LINES;
constexpr int STATUS_COLUMN = 38;

void put_status(const Menu& menu, int current) {
  // Items past the list (a menu without items) have no status text: blanks.
  static const char blanks[STATUS_WIDTH + 1] = "                                      ";
  const char* text = current >= 0 && current < MAX_ITEMS ? menu.status_text[current] : blanks;
  put_text_at(STATUS_COLUMN, 1, text, STATUS_WIDTH, window_attr(), 0);
}

}  // namespace

ClockMode clock_style_for(int text_width) {
  if (text_width >= 40) return CLOCK_LONG;
  if (text_width >= 14) return CLOCK_SHORT;
  return CLOCK_FRAME;
}

void draw_backdrop(const char* text) {
  ScreenImage image;
  const uint8_t fill = attr_of(0, colors().backdrop_fg);
  for (std::size_t i = 0; i < image.size(); i += 2) {
    image[i] = colors().backdrop_char;
    image[i + 1] = fill;
  }
  restore_screen(image);

  // The cleared line takes the scheme's colours as the console uses them; the symbol and
  // the text keep their fixed white on blue, through the monochrome rule.
  text_window(1, 1, SCREEN_COLS, 1);
  text_background(colors().top_bg);
  text_color(colors().top_fg);
  clear_window();
  const uint8_t title = attr_of(1, 15);
  goto_xy(2, 1);
  put_char_attr(BACKDROP_SYMBOL, title, 1, 0);
  put_text_at(4, 1, text, static_cast<int>(strnlen(text, TITLE_SIZE - 1)), title, 0);
  text_window(1, 1, SCREEN_COLS, SCREEN_LINES);
}

void draw_key_bar(const Menu& menu, int current) {
  text_window(1, KEY_BAR_LINE, SCREEN_COLS, KEY_BAR_LINE);
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  clear_window();
  put_text_at(2, 1, "F1       Alt-C        Alt-X       ", 34,
              attr_of(colors().window_bg, colors().hot_key_fg), 0);
  const uint8_t attr = window_attr();
  put_text_at(5, 1, "Help", 4, attr, 0);
  put_text_at(17, 1, "Clock", 5, attr, 0);
  put_text_at(30, 1, "Exit", 4, attr, 0);
  goto_xy(36, 1);
  put_char_attr(KEY_BAR_DIVIDER, attr, 1, 0);
  put_status(menu, current);
  select_menu_frame(menu);
}

void update_status_text(const Menu& menu, int current) {
  text_window(1, KEY_BAR_LINE, SCREEN_COLS, KEY_BAR_LINE);
  put_status(menu, current);
  select_menu_frame(menu);
}

std::size_t format_clock(ClockMode mode, const std::tm& time, char (&text)[81]) {
  const char* format = nullptr;
  switch (mode) {
    case CLOCK_LONG: format = "\265 %I:%M:%S  %A, %B %d %Y \306"; break;
    case CLOCK_SHORT: format = "\265 %I:%M:%S \306"; break;
    case CLOCK_TIME: format = "\265 %I:%M:%S"; break;
    case CLOCK_FRAME: break;
  }
  text[0] = '\0';
  if (format == nullptr) return 0;
  return std::strftime(text, sizeof text, format, &time);
}

int draw_clock(const Menu& menu, ClockMode mode) {
  // The bottom frame line between its corners: window columns 2 to text_width + 3.
  const int room = std::max(menu.text_width + 2, 0);
  const int y = menu.rows + 3;
  char text[81];
  std::size_t length = 0;
  if (mode == CLOCK_FRAME) {
    // The whole line, not text_width - 2 cells: a long clock reaches 42 cells and would
    // otherwise leave its end on a frame 40 to 43 cells wide.
    length = static_cast<std::size_t>(std::min(room, SCREEN_COLS));
    std::memset(text, FRAME_LINE, length);
  } else {
    length = format_clock(mode, local_time(), text);
  }
  put_text_at(2, y, text, std::min(static_cast<int>(length), room), window_attr(), 0);
  return 0;
}
