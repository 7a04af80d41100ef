// The model's cells turned into the bytes that make a terminal show them.
#include "output.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "../text/text.h"
#include "charset.h"

namespace pc::term {
namespace {

// PC colour number -> ANSI colour number (the PC counts blue, green, red; ANSI red,
// green, blue).
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The sixteen colours of an attribute's two parts; the blink bit makes the background
// bright.
int fg_colour(int attr) { return attr & 0x0F; }
int bg_colour(int attr) { return (attr >> 4) & 0x0F; }

struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};
// The PC's sixteen colours as the CGA and VGA show them (brown with its green halved).
constexpr Rgb kPcRgb[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};

// xterm's colours 16-255: a 6 x 6 x 6 cube, then 24 greys.
constexpr Rgb xterm_rgb(int index) {
  if (index >= 232) {
    const int v = 8 + 10 * (index - 232);
    return {v, v, v};
  }
  const int i = index - 16;
  auto level = [](int step) { return step == 0 ? 0 : 55 + 40 * step; };
  return {level(i / 36), level(i / 6 % 6), level(i % 6)};
}

constexpr int nearest_xterm(Rgb c) {
  int best = 16, best_distance = 1 << 30;
  for (int index = 16; index < 256; ++index) {
    const Rgb x = xterm_rgb(index);
    const int d = (x.r - c.r) * (x.r - c.r) + (x.g - c.g) * (x.g - c.g) + (x.b - c.b) * (x.b - c.b);
    if (d < best_distance) best = index, best_distance = d;
  }
  return best;
}

constexpr auto kXterm = [] {
  std::array<int, 16> t{};
  for (int i = 0; i < 16; ++i) t[static_cast<std::size_t>(i)] = nearest_xterm(kPcRgb[i]);
  return t;
}();

bool mono_invisible(uint8_t attr) { return (attr & 0x77) == 0; }

// A monochrome attribute as the marks it shows (bold 1, underline 2, reverse 4).
int mono_marks(uint8_t attr) {
  if (mono_invisible(attr)) return 0;
  const bool reverse = (attr & 0x70) != 0;
  return ((attr & 0x08) ? 1 : 0) | (!reverse && (attr & 0x07) == 1 ? 2 : 0) | (reverse ? 4 : 0);
}
struct MonoCode {
  int mark;
  const char* code;
};
constexpr MonoCode kMonoCodes[] = {{1, "1"}, {2, "4"}, {4, "7"}};

void append_number(std::string& out, int n) { out += std::to_string(n); }

// ESC [ n final, with n left out where it is 1.
void append_csi(std::string& out, int n, char final_byte) {
  out += "\x1b[";
  if (n != 1) append_number(out, n);
  out += final_byte;
}

// A front cell that matches no model cell: drawn again in the next frame.
constexpr Cell kUnknownCell{0x01, 0xFF, 0xFFFF};

int digits(int n) { return n < 10 ? 1 : n < 100 ? 2 : 3; }
int csi_length(int n) { return n == 1 ? 3 : 3 + digits(n); }

// One PC colour as the SGR parameters that set it in front or behind. Black and white
// are in xterm's table exactly: direct colour takes their shorter index there.
void append_colour(std::string& out, int colour, bool behind, Palette palette) {
  const auto c = static_cast<std::size_t>(colour);
  const int index = kXterm[c];
  if (palette == Palette::TERMINAL) {
    append_number(out, (behind ? ((colour & 8) ? 100 : 40) : ((colour & 8) ? 90 : 30)) + kAnsi[colour & 7]);
  } else if (palette == Palette::INDEXED || xterm_rgb(index) == kPcRgb[c]) {
    out += behind ? "48;5;" : "38;5;";
    append_number(out, index);
  } else {
    out += behind ? "48;2;" : "38;2;";
    append_number(out, kPcRgb[c].r);
    out += ';';
    append_number(out, kPcRgb[c].g);
    out += ';';
    append_number(out, kPcRgb[c].b);
  }
}

}  // namespace

int xterm_index(int pc_colour) { return kXterm[static_cast<std::size_t>(pc_colour & 0x0F)]; }

void append_sgr(std::string& out, uint8_t attr, bool mono, Palette palette) {
  if (mono) {
    out += "\x1b[0";
    if (!mono_invisible(attr)) {
      const bool reverse = (attr & 0x70) != 0;
      if (attr & 0x08) out += ";1";
      if (!reverse && (attr & 0x07) == 1) out += ";4";
      if (reverse) out += ";7";
    }
    out += 'm';
    return;
  }
  out += "\x1b[";
  append_colour(out, fg_colour(attr), false, palette);
  out += ';';
  append_colour(out, bg_colour(attr), true, palette);
  out += 'm';
}

void append_console_sgr(std::string& out, uint8_t attr) {
  out += "\x1b[0;";
  if (attr & 0x08) out += "1;";
  if (attr & 0x80) out += "5;";
  append_number(out, 30 + kAnsi[attr & 7]);
  out += ';';
  append_number(out, 40 + kAnsi[(attr >> 4) & 7]);
  out += 'm';
}

OutputOptions output_options(const Capabilities& caps, bool mono, bool lf_adds_cr) {
  OutputOptions o;
  o.mono = mono;
  o.erase_chars = caps.erase_chars;
  o.erase_plain = caps.erase_plain;
  o.bright_colours = caps.bright_colours;
  o.palette = caps.palette;
  o.cursor_style = caps.cursor_style;
  o.cursor_style_reset = caps.cursor_style_reset;
  o.lf_adds_cr = lf_adds_cr;
  o.auto_margin = caps.auto_margin;
  o.charset = caps.charset;
  o.acs_on = caps.acs_on;
  o.acs_off = caps.acs_off;
  o.acs_pairs = caps.acs_pairs;
  o.acs_enable = caps.acs_enable;
  return o;
}

View view_for(int lines, int cols, int focus_left, int focus_top, int focus_right,
              int focus_bottom) {
  auto axis = [](int shown, int size, int first, int last, bool lowest) {
    if (shown >= size) return 0;
    first = std::clamp(first, 1, size);
    last = std::clamp(last, first, size);
    const int most = size - shown;  // the view's furthest place
    if (last - first + 1 > shown) return std::min(first - 1, most);
    // Places that show first..last whole: from last - shown to first - 1.
    return std::clamp(lowest ? first - 1 : last - shown, 0, most);
  };
  View v;
  v.line = axis(lines, SCREEN_LINES, focus_top, focus_bottom, true);
  v.col = axis(cols, SCREEN_COLS, focus_left, focus_right, false);
  return v;
}

void Renderer::set_options(const OutputOptions& options) {
  options_ = options;
  // Where the start-up string puts the line-drawing set in G1, shifting to it and back
  // costs one byte each way instead of three.
  const std::string_view enable = options_.acs_enable;
  if (options_.acs_on == "\x1b(0" && enable.size() >= 3 &&
      enable.substr(enable.size() - 3) == "\x1b)0") {
    options_.acs_on.assign(1, '\x0e');
    options_.acs_off.assign(1, '\x0f');
  }
  std::fill(std::begin(acs_map_), std::end(acs_map_), '\0');
  // acsc: pairs of a vt100 name and the byte this terminal shows it with.
  if (!options_.acs_on.empty())
    for (std::size_t i = 0; i + 1 < options_.acs_pairs.size(); i += 2) {
      const auto name = static_cast<unsigned char>(options_.acs_pairs[i]);
      if (name < 128) acs_map_[name] = options_.acs_pairs[i + 1];
    }
  invalidate();
}

void Renderer::set_size(int lines, int cols) {
  lines = std::max(lines, 1);
  cols = std::max(cols, 1);
  if (lines != lines_ || cols != cols_) invalidate();
  lines_ = lines;
  cols_ = cols;
}

bool Renderer::changes_at_cursor_only(const CellGrid& cells, int show_lines,
                                      int show_cols) const {
  if (cur_line_ < 1 || cur_line_ > show_lines) return false;
  int next = cur_col_;  // where the run must continue
  for (int line = 1; line <= show_lines; ++line) {
    for (int col = 1; col <= show_cols; ++col) {
      const auto i = static_cast<std::size_t>((line + view_.line - 1) * SCREEN_COLS + col + view_.col - 1);
      if (same_look(front_[i], cells[i])) continue;
      if (line != cur_line_ || col != next) return false;
      ++next;
    }
  }
  // The last column leaves the cursor waiting to wrap: such a run is not plain typing.
  return next > cur_col_ && next <= cols_;
}

void Renderer::text(std::string& out, uint8_t ch) {
  const char32_t cp = cp437_to_unicode(ch);
  if (options_.charset == Charset::UTF8) {
    append_utf8(out, cp);
    return;
  }
  char name = cp < 0x80 ? '\0' : line_drawing_name(cp);
  // A light shade the set lacks is its checkerboard, so a scroll bar's track still
  // differs from its thumb.
  if (name == 'h' && acs_map_[unsigned{'h'}] == '\0' && acs_map_[unsigned{'a'}] != '\0') name = 'a';
  if (name != '\0' && acs_map_[static_cast<unsigned char>(name)] != '\0') {
    if (!acs_active_) out += options_.acs_on;
    acs_active_ = true;
    out += acs_map_[static_cast<unsigned char>(name)];
    return;
  }
  end_text(out);
  const int byte = unicode_to_codeset(options_.charset, cp);
  if (byte >= 0) {
    out += static_cast<char>(byte);
  } else if (name == '0') {
    // A solid block (the scroll bar's thumb, the close box's mark) is a cell in reverse
    // video.
    out += pen_reversed() ? "\x1b[27m \x1b[7m" : "\x1b[7m \x1b[27m";
  } else if (name != '\0') {
    out += line_drawing_ascii(name);
  } else {
    const char stand_in = ascii_stand_in(cp);
    out += stand_in != '\0' ? stand_in : '?';
  }
}

void Renderer::cluster(std::string& out, const Cell& c, int width) {
  end_text(out);
  const std::string& shown = cluster_text(cluster_number(c));
  if (options_.charset == Charset::UTF8) {
    out += shown;
    return;
  }
  // An 8-bit codeset shows a character it has; "?" stands for any other, over its cells.
  char32_t cp = 0;
  const int byte = text::decode_utf8(shown, 0, cp) == shown.size() ? unicode_to_codeset(options_.charset, cp) : -1;
  out += byte >= 0 ? static_cast<char>(byte) : '?';
  if (width == 2) out += ' ';
}

void Renderer::end_text(std::string& out) {
  if (acs_active_) out += options_.acs_off;
  acs_active_ = false;
}

// A cell that shows nothing but its background.
bool Renderer::blank(const Cell& c) const {
  if (options_.mono) {
    if (mono_invisible(c.attr)) return true;
    // A reverse or underlined blank shows; a bold one does not.
    return (c.ch == ' ' || c.ch == 0) && (c.attr & 0x70) == 0 && (c.attr & 0x07) != 1;
  }
  return c.ch == ' ' || c.ch == 0;
}

bool Renderer::same_look(const Cell& a, const Cell& b) const {
  if (a == b) return true;
  if (!blank(a) || !blank(b)) return false;
  return options_.mono || bg_colour(a.attr) == bg_colour(b.attr);
}

bool Renderer::pen_reversed() const {
  return options_.mono && attr_ >= 0 && (attr_ & 0x70) != 0 &&
         !mono_invisible(static_cast<uint8_t>(attr_));
}

// Sets the colours the cell needs, sending only the part that changes.
void Renderer::colour(std::string& out, const Cell& c) {
  if (options_.mono) {
    const int want = mono_marks(c.attr);
    if (attr_ >= 0) {
      const int was = mono_marks(static_cast<uint8_t>(attr_));
      if (was == want) return;
      attr_ = c.attr;
      if ((was & ~want) == 0) {  // only marks to add
        out += "\x1b[";
        const char* sep = "";
        for (const auto& [mark, code] : kMonoCodes)
          if ((want & ~was) & mark) out += sep, out += code, sep = ";";
        out += 'm';
        return;
      }
      if (want == 0) {
        out += "\x1b[m";
        return;
      }
    }
    append_sgr(out, c.attr, true);
    attr_ = c.attr;
    return;
  }
  const bool fg_needed = !blank(c);
  // The console's rules hold for its own palette; the PC's colours are set alike everywhere.
  const bool console = !options_.bright_colours && options_.palette == Palette::TERMINAL;
  if (attr_ < 0) {
    if (console) append_console_sgr(out, c.attr);
    else append_sgr(out, c.attr, false, options_.palette);
    attr_ = c.attr;
    return;
  }
  if (console) {
    console_colour(out, c, fg_needed);
    return;
  }
  const bool fg_differs = fg_needed && fg_colour(attr_) != fg_colour(c.attr);
  const bool bg_differs = bg_colour(attr_) != bg_colour(c.attr);
  if (!fg_differs && !bg_differs) return;
  out += "\x1b[";
  if (fg_differs) append_colour(out, fg_colour(c.attr), false, options_.palette);
  if (fg_differs && bg_differs) out += ';';
  if (bg_differs) append_colour(out, bg_colour(c.attr), true, options_.palette);
  out += 'm';
  attr_ = (fg_differs ? c.attr & 0x0F : attr_ & 0x0F) | (bg_differs ? c.attr & 0xF0 : attr_ & 0xF0);
}

// The console's rule: 90-97 set the colour and bold, 30-37 the colour alone, 22 ends
// bold; 40-47 the background, 5 and 25 the blink bit.
void Renderer::console_colour(std::string& out, const Cell& c, bool fg_needed) {
  std::string codes;
  auto add = [&codes](int n) {
    if (!codes.empty()) codes += ';';
    append_number(codes, n);
  };
  int pen = attr_;
  if (fg_needed && (pen & 0x0F) != (c.attr & 0x0F)) {
    const int colour = kAnsi[c.attr & 7];
    if (c.attr & 0x08) {
      add(90 + colour);
    } else {
      if (pen & 0x08) add(22);
      if ((pen & 7) != (c.attr & 7)) add(30 + colour);
    }
    pen = (pen & 0xF0) | (c.attr & 0x0F);
  }
  if ((pen & 0x70) != (c.attr & 0x70)) add(40 + kAnsi[(c.attr >> 4) & 7]);
  if ((pen & 0x80) != (c.attr & 0x80)) add(c.attr & 0x80 ? 5 : 25);
  pen = (pen & 0x0F) | (c.attr & 0xF0);
  attr_ = pen;
  if (codes.empty()) return;
  out += "\x1b[";
  out += codes;
  out += 'm';
}

// The cursor to a cell, by the shortest of the moves a terminal understands.
void Renderer::move(std::string& out, int line, int col, bool text_next) {
  const int wrap_line = wrap_line_;
  wrap_line_ = 0;
  // The next character written wraps to the next line's start by itself.
  if (text_next && wrap_line > 0 && line == wrap_line + 1 && col == 1) {
    cur_line_ = line;
    cur_col_ = col;
    return;
  }
  if (line == cur_line_ && col == cur_col_) return;
  std::string best = "\x1b[";
  append_number(best, line);
  best += ';';
  append_number(best, col);
  best += 'H';
  if (col == 1) {  // the column left out: 1
    best = "\x1b[";
    if (line != 1) append_number(best, line);
    best += 'H';
  }
  if (cur_line_ > 0 && cur_col_ > 0) {
    auto consider = [&](std::string candidate) {
      if (candidate.size() < best.size()) best = std::move(candidate);
    };
    // Across: forward, back, or to the line start and forward.
    auto across = [&](int from_col, std::string s) {
      if (col > from_col) append_csi(s, col - from_col, 'C');
      // A backspace or three are shorter than ESC [ n D.
      if (col < from_col && from_col - col <= 3) s.append(static_cast<std::size_t>(from_col - col), '\b');
      else if (col < from_col) append_csi(s, from_col - col, 'D');
      return s;
    };
    std::string down;
    if (line > cur_line_) append_csi(down, line - cur_line_, 'B');
    if (line < cur_line_) append_csi(down, cur_line_ - line, 'A');
    consider(across(cur_col_, down));
    consider(across(1, "\r" + down));
    if (line == cur_line_ + 1) consider(across(1, options_.lf_adds_cr ? "\n" : "\r\n"));
  }
  out += best;
  cur_line_ = line;
  cur_col_ = col;
}

// How many cells from col on one ESC [ n X should erase: the run of blanks of the cell's
// background up to the last changed one; 0 when writing them costs no more.
int Renderer::erase_run(const CellGrid& cells, int line, int col, int last_col, int shift) const {
  const auto index = [&](int c) {
    return static_cast<std::size_t>((line - 1) * SCREEN_COLS + c + shift - 1);
  };
  const bool erases = options_.erase_chars || (options_.mono && options_.erase_plain);
  if (!erases || !blank(cells[index(col)])) return 0;
  const Cell first = cells[index(col)];
  int end = col, changed_end = col;
  while (end <= last_col && same_look(cells[index(end)], first)) {
    if (!known_ || !same_look(front_[index(end)], cells[index(end)])) changed_end = end;
    ++end;
  }
  const int n = changed_end - col + 1;
  // The erase leaves the cursor at the run's start: the move on costs about four bytes.
  return n > csi_length(n) + 4 ? n : 0;
}

// The PC's colours are long codes: where the model covers the whole terminal and the
// terminal clears in the current background, the clear paints the background most blanks
// have, and those blanks cost nothing. (The terminal's own palette keeps its plain clear.)
bool Renderer::clear_in_pc_colours(const CellGrid& cells, std::string& out) {
  if (options_.mono || options_.palette == Palette::TERMINAL || !options_.erase_chars ||
      lines_ > SCREEN_LINES || cols_ > SCREEN_COLS)
    return false;
  int count[16] = {};
  Cell first[16] = {};
  for (const Cell& c : cells) {
    if (!blank(c)) continue;
    const int bg = bg_colour(c.attr);
    if (count[bg]++ == 0) first[bg] = c;
  }
  const int most = static_cast<int>(std::max_element(std::begin(count), std::end(count)) - count);
  if (count[most] == 0) return false;
  append_sgr(out, first[most].attr, false, options_.palette);
  out += "\x1b[2J";
  attr_ = first[most].attr;
  front_.fill(first[most]);
  return true;
}

void Renderer::frame(const CellGrid& cells, int cursor_col, int cursor_line, uint16_t shape,
                     std::string& out) {
  if (!valid_) {
    // Cleared in the terminal's own colours, so the area beyond 80 x 25 on a large
    // terminal stays plain; in the PC's where the model covers the terminal.
    out += "\x1b[0m\x1b[H";
    attr_ = -1;
    known_ = clear_in_pc_colours(cells, out);
    if (!known_) out += "\x1b[2J";
    out += options_.acs_enable;
    cur_col_ = cur_line_ = 1;
    wrap_line_ = 0;
    visible_ = -1;
    block_ = -1;
    acs_active_ = false;
    // A monochrome screen just cleared shows every blank as the model's blank does: those
    // cells cost nothing (a serial terminal pays for every byte).
    if (options_.mono) {
      known_ = true;
      front_.fill(Cell{' ', 0x07});
    }
  }
  const int show_lines = std::min(lines_, SCREEN_LINES);
  const int show_cols = std::min(cols_, SCREEN_COLS);
  wrap_line_ = 0;  // what was sent between frames may have ended the wait
  // Cells changed in one run that starts where the terminal's cursor stands are written
  // as typing would write them: the cursor moves along with them and need not be hidden
  // (a character typed into a field costs a few bytes, not a dozen more).
  bool hid_for_drawing = valid_ && changes_at_cursor_only(cells, show_lines, show_cols);
  for (int line = 1; line <= show_lines; ++line) {
    // Terminal cells (line, col) show the model's (line + view line, col + view column).
    const auto index = [&](int col) {
      return static_cast<std::size_t>((line + view_.line - 1) * SCREEN_COLS + col + view_.col - 1);
    };
    for (int col = 1; col <= show_cols; ++col) {
      // A wide character is its lead and continuation together; a half left alone (or
      // cut by the view's edge) shows a blank.
      Cell cell = cells[index(col)];
      const bool whole = col < show_cols && wide_whole(cell, cells[index(col + 1)]);
      if (wide_cont(cell) && col > 1 && wide_whole(cells[index(col - 1)], cell)) continue;
      if ((wide_lead(cell) && !whole) || wide_cont(cell)) cell = Cell{' ', cell.attr};
      if (known_ && same_look(front_[index(col)], cell) &&
          (!whole || front_[index(col + 1)] == cells[index(col + 1)]))
        continue;
      if (!hid_for_drawing && visible_ != 0) {
        // The cursor would be seen running over the changed cells.
        out += "\x1b[?25l";
        visible_ = 0;
      }
      hid_for_drawing = true;
      // Unchanged cells just before this one in the colour being drawn are cheaper to
      // write again than to step over.
      if (line == cur_line_ && col > cur_col_ && col - cur_col_ <= 3 && known_) {
        bool rewrite = true;
        for (int c = cur_col_; c < col && rewrite; ++c) {
          const Cell& f = front_[index(c)];
          rewrite = attr_ >= 0 && (blank(f) ? same_look(f, Cell{' ', static_cast<uint8_t>(attr_)})
                                            : f.ch >= 0x20 && f.ch < 0x7F && f.text == 0 && f.attr == attr_);
        }
        if (rewrite) {
          end_text(out);
          for (int c = cur_col_; c < col; ++c)
            out += blank(front_[index(c)]) ? ' ' : static_cast<char>(front_[index(c)].ch);
          cur_col_ = col;
        }
      }
      const int run = erase_run(cells, line + view_.line, col, show_cols, view_.col);
      move(out, line, col, run == 0);
      // A blank just before changed text on its background takes the text's foreground
      // already: one sequence, not two (the PC's colours are long codes).
      const Cell* next = col < show_cols ? &cells[index(col + 1)] : nullptr;
      if (!options_.mono && options_.palette != Palette::TERMINAL && run == 0 && blank(cell) &&
          next != nullptr && !blank(*next) && bg_colour(next->attr) == bg_colour(cell.attr) &&
          !(known_ && same_look(front_[index(col + 1)], *next)))
        colour(out, *next);
      else
        colour(out, cell);
      if (run > 0) {
        end_text(out);
        append_csi(out, run, 'X');
        for (int c = col; c < col + run; ++c) front_[index(c)] = cells[index(c)];
        col += run - 1;  // the cursor stays at the run's start
        continue;
      }
      const int width = whole ? 2 : 1;
      if (options_.mono && mono_invisible(cell.attr)) out.append(static_cast<std::size_t>(width), ' ');
      else if (cluster_number(cell) != 0) cluster(out, cell, width);
      else text(out, cell.ch);
      front_[index(col)] = cell;
      if (whole) {
        ++col;
        front_[index(col)] = cells[index(col)];
      }
      // In the terminal's last column the cursor waits to wrap: its place is not certain.
      if (col == cols_) {
        cur_line_ = cur_col_ = 0;
        if (options_.auto_margin && line < lines_) wrap_line_ = line;
      } else {
        cur_line_ = line, cur_col_ = col + 1;
      }
      // Terminals disagree on how wide they draw emoji and joined sequences: the next
      // character goes by an explicit cursor move, and the rest of the line is drawn
      // again, so whatever the terminal did the frame's right edge stands in its column.
      if (cluster_uncertain(cluster_number(cell))) {
        cur_line_ = cur_col_ = 0;
        for (int c = col + 1; c <= show_cols; ++c) front_[index(c)] = kUnknownCell;
      }
    }
  }
  end_text(out);
  valid_ = known_ = true;

  cursor_col -= view_.col;
  cursor_line -= view_.line;
  const bool in_view = cursor_col >= 1 && cursor_line >= 1 && cursor_col <= show_cols &&
                       cursor_line <= show_lines;
  const bool want_visible = (shape & CURSOR_HIDDEN) == 0 && in_view;
  // A hidden cursor still ends the frame on its cell: screen readers and braille
  // displays follow the terminal's cursor to the item being chosen.
  if (in_view) move(out, cursor_line, cursor_col, false);
  if (want_visible) {
    // The insert cursor (scan lines from the upper half down) shows as a block, the
    // normal underline cursor as the terminal's own.
    const int block = ((shape >> 8) & 0x1F) < 4 ? 1 : 0;
    // The user's own cursor style is left alone until a block has been asked for.
    if (options_.cursor_style && block != block_ && (block == 1 || block_ever_)) {
      out += block ? std::string_view("\x1b[2 q") : std::string_view(options_.cursor_style_reset);
      block_ever_ = block_ever_ || block == 1;
    }
    block_ = block;
    if (visible_ != 1) {
      out += "\x1b[?25h";
      visible_ = 1;
    }
  } else if (visible_ != 0) {
    out += "\x1b[?25l";
    visible_ = 0;
  }
}

}  // namespace pc::term
