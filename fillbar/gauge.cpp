// The run: the window, the loop that waits for the data and the user together, and the
// drawing of the bar and the text line (the screen writes only the cells that changed).
//
// Each pass waits until the data stream or the terminal has something (nothing else
// wakes it: no clock, no timer), then reads everything the stream has ready, up to a
// bound, and keeps only the latest percentage and the latest text line of it. So input
// that comes faster than the terminal shows it costs one frame per pass, not one per
// line: while a frame goes out to a slow terminal the lines pile up in the pipe, and the
// next pass takes them all and shows the last.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fillbar/fillbar.h"
#include "screen/dos.h"
#include "screen/keys.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

constexpr uint8_t FRAME_LINE = 0xCD;

struct GaugeView {
  GaugeArgs gauge;
  int percent = 0;
  std::string text;  // code page 437
};

void open_gauge_window(GaugeView& view) {
  const GaugeArgs& g = view.gauge;
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(g.x, g.y, g.x + g.width + GAUGE_EXTRA_COLS, g.y + GAUGE_LINES - 1);
  draw_close_box(true);
  const TitlePlace place = title_place(g.width, static_cast<int>(g.title.size()));
  if (place.shown > 0) {
    std::string text;
    text += static_cast<char>(FRAME_LINE);
    text += ' ';
    text += g.title.substr(0, static_cast<std::size_t>(place.shown));
    text += ' ';
    text += static_cast<char>(FRAME_LINE);
    put_text_at(place.column, 1, text.data(), static_cast<int>(text.size()), window_attr(), 0);
  }
}

void draw_gauge(const GaugeView& view) {
  const int width = view.gauge.width;
  const uint8_t scroll = attr_of(colors().scroll_bg, colors().scroll_fg);
  const uint8_t filled = attr_of(colors().scroll_fg, colors().scroll_bg);
  show_pointer(false);
  update_cells_at(BAR_COLUMN, BAR_LINE, bar_row(view.percent, width, scroll, filled).data(), width);
  update_cells_at(BAR_COLUMN, TEXT_LINE, text_row(view.text, width, window_attr()).data(), width);
  show_pointer(true);
}

bool more_ready(int fd) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, 0) > 0;
}

}  // namespace

Stream read_ready(int fd, LineReader& reader, GaugeUpdate& update) {
  static char buffer[65536];
  std::size_t taken = 0;
  do {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return Stream::OPEN;
    if (n < 0) {
      std::fprintf(stderr, "%s: cannot read standard input: %s\n", program_name(), std::strerror(errno));
      return Stream::FAILED;
    }
    if (n == 0 || !reader.feed(buffer, static_cast<std::size_t>(n), update)) {
      reader.finish(update);
      return Stream::ENDED;
    }
    taken += static_cast<std::size_t>(n);
  } while (taken < PASS_BYTES && more_ready(fd));
  return Stream::OPEN;
}

namespace {

void apply(GaugeView& view, const GaugeUpdate& update) {
  if (update.percent >= 0) view.percent = update.percent;
  if (update.has_text) view.text = to_screen_text(update.text);
}

// A press on the top frame line that is released on the close box's mark, as a menu's
// close box takes it.
bool close_box_clicked(const GaugeArgs& g) {
  if ((mouse_buttons() & 1) == 0) return false;
  int col = 0, line = 0;
  read_mouse_cell(col, line);
  if (line != g.y + 1) return false;
  wait_left_release();
  read_mouse_cell(col, line);
  return line == g.y + 1 && col == g.x + 5;
}

}  // namespace

bool data_stream_usable(int fd) {
  if (!::isatty(fd)) return true;
  std::fprintf(stderr, "%s: standard input is a terminal; pipe the percentages in\n", program_name());
  return false;
}

int run_gauge(const GaugeArgs& gauge, int fd) {
  ScreenImage saved;
  save_screen(saved);
  cursor_hidden();
  GaugeView view;
  view.gauge = gauge;
  open_gauge_window(view);
  draw_gauge(view);
  show_pointer(true);

  LineReader reader;
  int code = -1;
  while (code < 0) {
    const bool stream = wait_key_or_stream(fd);
    GaugeUpdate update;
    Stream state = Stream::OPEN;
    if (stream) state = read_ready(fd, reader, update);
    apply(view, update);
    draw_gauge(view);
    while (key_in_buffer())
      if (key_char(read_key()) == 0x1B) code = FILL_STOPPED;
    if (code < 0 && mouse_present() && close_box_clicked(view.gauge)) code = FILL_STOPPED;
    if (code < 0 && state == Stream::ENDED) code = FILL_ENDED;
    if (code < 0 && state == Stream::FAILED) code = FILL_USAGE;
  }

  show_pointer(false);
  if (gauge.keep) draw_close_box(false);
  else restore_screen(saved);
  return code;
}
