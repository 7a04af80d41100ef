// FillBar's command line, the window's place on the screen and its title.
#include <algorithm>
#include <cstdio>
#include <strings.h>

#include "fillbar/fillbar.h"
#include "screen/dos.h"
#include "screen/screen.h"

void print_fillbar_usage() {
  std::fputs("\nUsage:\n\tFILLBAR x y width title [/Keep]\n\n"
             "\tshows a bar width cells wide in a window at column x, line y, and reads\n"
             "\tstandard input line by line: a whole number from 0 to 100 sets the\n"
             "\tpercentage, any other line is shown under the bar. The end of the input\n"
             "\tends it (exit code 0), Esc or the close box stops it (exit code 1);\n"
             "\t/Keep leaves the window on the screen.\n\n",
             stdout);
}

bool parse_fillbar_args(int count, const char* const* args, GaugeArgs& gauge) {
  if (count != 4 && count != 5) return false;
  const int x = whole_number(args[0]), y = whole_number(args[1]), width = whole_number(args[2]);
  if (x < 0 || y < 0 || width < 0) return false;
  gauge.keep = false;
  if (count == 5) {
    if (strcasecmp(args[4], "/Keep") != 0) return false;
    gauge.keep = true;
  }
  // Large numbers saturate; they only have to come out beyond every edge of the screen.
  gauge.x = std::min(x, 1000);
  gauge.y = std::min(y, 1000);
  gauge.width = std::min(width, 1000);
  gauge.title = to_screen_text(args[3]);
  fit_gauge(gauge);
  return true;
}

void fit_gauge(GaugeArgs& gauge) {
  gauge.width = std::clamp(gauge.width, GAUGE_MIN_WIDTH, GAUGE_MAX_WIDTH);
  gauge.x = std::clamp(gauge.x, 1, SCREEN_COLS - (gauge.width + GAUGE_EXTRA_COLS));
  gauge.y = std::clamp(gauge.y, 1, SCREEN_LINES - (GAUGE_LINES - 1));
}

TitlePlace title_place(int width, int title_chars) {
  // "═ title ═" between the close box (columns 3 to 5) and the right frame line.
  const int shown = std::clamp(title_chars, 0, std::max(width - 6, 0));
  if (shown == 0) return {};
  return {std::max((width - (shown + 4) + 6) / 2, 6), shown};
}
