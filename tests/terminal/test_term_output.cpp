// The renderer: only what changed goes out, colours only when they change.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/terminal/output.h"
#include "platform/text/text.h"
#include <utf8proc.h>

using pc::Cell;
using pc::CellGrid;
using pc::term::Renderer;

namespace {

constexpr uint16_t HIDDEN = 0x2000;

CellGrid blank() {
  CellGrid g;
  g.fill(Cell{' ', 0x07});
  return g;
}

Cell& at(CellGrid& g, int col, int line) {
  return g[static_cast<std::size_t>((line - 1) * pc::SCREEN_COLS + col - 1)];
}

std::string sgr(uint8_t attr, bool mono) {
  std::string s;
  pc::term::append_sgr(s, attr, mono);
  return s;
}

// A renderer that has drawn a blank screen with a hidden cursor. Unless a test places it,
// the model's cursor is out of view, so a frame ends where its drawing does.
struct TermOutputFrame : ::testing::Test {
  Renderer r;
  CellGrid g = blank();
  std::string out;
  void SetUp() override {
    r.frame(g, 0, 0, HIDDEN, out);
    out.clear();
  }
  std::string frame(int col = 0, int line = 0, uint16_t shape = HIDDEN) {
    out.clear();
    r.frame(g, col, line, shape, out);
    return out;
  }
};

}  // namespace

TEST(TermOutput, FirstFrameClearsAndPaintsEveryCell) {
  Renderer r;
  CellGrid g = blank();
  at(g, 80, 25) = Cell{'Z', 0x07};
  std::string out;
  r.frame(g, 1, 1, HIDDEN, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
  EXPECT_NE(out.find('Z'), std::string::npos);
  // One colour code for a screen of one attribute; a cursor move only at each line start.
  EXPECT_EQ(out.find("\x1b[37;40m"), out.rfind("\x1b[37;40m"));
  out.clear();
  r.frame(g, 1, 1, HIDDEN, out);
  EXPECT_EQ(out, "");
}

TEST_F(TermOutputFrame, OnlyChangedCellsAdjacentOnesWithoutACursorMoveNextLineByCrLf) {
  at(g, 5, 3).ch = 'X';
  at(g, 6, 3).ch = 'Y';
  at(g, 1, 4).ch = 'W';
  EXPECT_EQ(frame(), "\x1b[3;5HXY\r\nW");
  EXPECT_EQ(frame(), "");
}

TEST_F(TermOutputFrame, ColourCodeOnlyWhenTheAttributeChanges) {
  at(g, 10, 2) = Cell{'a', 0x1E};
  at(g, 11, 2) = Cell{'b', 0x1E};
  at(g, 12, 2) = Cell{'c', 0x07};
  EXPECT_EQ(frame(), "\x1b[2;10H\x1b[93;44mab\x1b[37;40mc");
  at(g, 20, 2) = Cell{'d', 0x07};  // the terminal still draws in 0x07
  EXPECT_EQ(frame(), "\x1b[7Cd");  // forward seven: shorter than to the cell
}

TEST(TermOutput, AttributeToSgr) {
  struct Case {
    uint8_t attr;
    bool mono;
    const char* sgr;
  } cases[] = {
      {0x07, false, "\x1b[37;40m"}, {0x1F, false, "\x1b[97;44m"}, {0x4E, false, "\x1b[93;41m"},
      {0x30, false, "\x1b[30;46m"}, {0x62, false, "\x1b[32;43m"},
      {0x87, false, "\x1b[37;100m"},  // the blink bit: bright background
      {0x07, true, "\x1b[0m"},        {0x70, true, "\x1b[0;7m"},  {0x0F, true, "\x1b[0;1m"},
      {0x01, true, "\x1b[0;4m"},      {0x00, true, "\x1b[0m"},
  };
  for (const Case& c : cases) EXPECT_EQ(sgr(c.attr, c.mono), c.sgr) << std::hex << int(c.attr);
}

// The PC's colours: from xterm's table (16-255, which themes leave alone) the nearest
// entry, or exactly in direct colour, where black and white take their shorter index.
TEST(TermOutput, PcColoursAtEachDepth) {
  using pc::term::Palette;
  struct Case {
    uint8_t attr;
    Palette palette;
    const char* sgr;
  } cases[] = {
      {0x07, Palette::TERMINAL, "\x1b[37;40m"},
      {0x07, Palette::INDEXED, "\x1b[38;5;248;48;5;16m"},  // the grey ramp is nearer than the cube
      {0x1F, Palette::INDEXED, "\x1b[38;5;231;48;5;19m"},
      {0x31, Palette::INDEXED, "\x1b[38;5;19;48;5;37m"},
      {0x6E, Palette::INDEXED, "\x1b[38;5;227;48;5;130m"},  // yellow on brown
      {0x8D, Palette::INDEXED, "\x1b[38;5;207;48;5;240m"},  // the blink bit: bright background
      {0x5C, Palette::INDEXED, "\x1b[38;5;203;48;5;127m"},
      {0x2B, Palette::INDEXED, "\x1b[38;5;87;48;5;34m"},
      {0x49, Palette::INDEXED, "\x1b[38;5;63;48;5;124m"},
      {0x0A, Palette::INDEXED, "\x1b[38;5;83;48;5;16m"},
      {0x07, Palette::DIRECT, "\x1b[38;2;170;170;170;48;5;16m"},
      {0x1F, Palette::DIRECT, "\x1b[38;5;231;48;2;0;0;170m"},
      {0x6E, Palette::DIRECT, "\x1b[38;2;255;255;85;48;2;170;85;0m"},
      {0x38, Palette::DIRECT, "\x1b[38;2;85;85;85;48;2;0;170;170m"},
      {0x07, Palette::DIRECT, "\x1b[38;2;170;170;170;48;5;16m"},
  };
  for (const Case& c : cases) {
    std::string s;
    pc::term::append_sgr(s, c.attr, false, c.palette);
    EXPECT_EQ(s, c.sgr) << std::hex << int(c.attr) << " palette " << int(c.palette);
  }
  // Monochrome stays monochrome.
  std::string s;
  pc::term::append_sgr(s, 0x70, true, Palette::DIRECT);
  EXPECT_EQ(s, "\x1b[0;7m");
}

// In the PC's colours as in the terminal's: only the part that changes, both parts in one
// sequence. Where the model covers the terminal, the first frame clears in the background
// most blanks have; on a larger terminal the clear stays the terminal's own.
TEST(TermOutput, PcColoursOnlyWhatChangesAndTheFirstClear) {
  pc::term::OutputOptions o;
  o.erase_chars = true;
  o.palette = pc::term::Palette::INDEXED;
  Renderer r;
  r.set_options(o);
  CellGrid g = blank();
  std::string out;
  r.frame(g, 0, 0, HIDDEN, out);
  EXPECT_EQ(out, "\x1b[0m\x1b[H\x1b[38;5;248;48;5;16m\x1b[2J\x1b[?25l");
  at(g, 10, 2) = Cell{'a', 0x1E};
  at(g, 11, 2) = Cell{'b', 0x1F};
  at(g, 12, 2) = Cell{'c', 0x4F};
  at(g, 13, 2) = Cell{'d', 0x07};
  out.clear();
  r.frame(g, 0, 0, HIDDEN, out);
  // From the top left, where the clear left the cursor.
  EXPECT_EQ(out, "\r\n\x1b[9C\x1b[38;5;227;48;5;19ma\x1b[38;5;231mb\x1b[48;5;124mc"
                 "\x1b[38;5;248;48;5;16md");
  // A blank before text on its background (a bar's leading blank) sets both at once.
  at(g, 10, 3) = Cell{' ', 0x30};
  at(g, 11, 3) = Cell{'x', 0x31};
  out.clear();
  r.frame(g, 0, 0, HIDDEN, out);
  EXPECT_EQ(out, "\r\n\x1b[9C\x1b[38;5;19;48;5;37m x");

  Renderer large;
  large.set_options(o);
  large.set_size(30, 100);
  out.clear();
  large.frame(blank(), 0, 0, HIDDEN, out);
  EXPECT_EQ(out.rfind("\x1b[0m\x1b[H\x1b[2J", 0), 0u);
}

TEST_F(TermOutputFrame, CodePage437AsUtf8AndBlackOnBlackBlankInMono) {
  at(g, 1, 1) = Cell{0xC9, 0x07};
  EXPECT_EQ(frame(), "\x1b[H\xe2\x95\x94");
  Renderer mono;
  mono.set_mono(true);
  std::string out;
  CellGrid m = blank();
  at(m, 1, 1) = Cell{'S', 0x00};
  mono.frame(m, 1, 1, HIDDEN, out);
  EXPECT_EQ(out.find('S'), std::string::npos);
}

TEST_F(TermOutputFrame, CursorShownHiddenAndBlockForTheInsertShape) {
  pc::term::OutputOptions o;
  o.cursor_style = true;
  o.cursor_style_reset = "\x1b[2 q";  // the entry's Se (xterm's steady block)
  r.set_options(o);
  frame();
  EXPECT_EQ(frame(7, 9, 0x0607), "\x1b[9;7H\x1b[?25h");
  EXPECT_EQ(frame(7, 9, 0x0607), "");
  EXPECT_EQ(frame(7, 9, 0x0106), "\x1b[2 q");
  EXPECT_EQ(frame(7, 9, 0x0607), "\x1b[2 q");  // the user's shape, not ESC [ 0 SP q
  EXPECT_EQ(frame(7, 9, 0x2607), "\x1b[?25l");
  // A terminal that does not know the shapes gets none.
  Renderer plain;
  std::string bytes;
  plain.frame(g, 7, 9, 0x0106, bytes);
  EXPECT_EQ(bytes.find(" q"), std::string::npos);
  // Drawing hides a visible cursor while it runs over the cells, then puts it back.
  frame(7, 9, 0x0607);
  at(g, 1, 1).ch = 'Q';
  EXPECT_EQ(frame(7, 9, 0x0607), "\x1b[?25l\x1b[HQ\x1b[9;7H\x1b[?25h");
}

// A hidden cursor still ends each frame on its cell (screen readers follow it there), by
// the shortest move, without showing it.
TEST_F(TermOutputFrame, HiddenCursorEndsTheFrameOnItsCell) {
  at(g, 5, 3).ch = 'X';
  at(g, 6, 3).ch = 'Y';
  EXPECT_EQ(frame(6, 3), "\x1b[3;5HXY\b");  // a backspace: shorter than ESC [ D
  EXPECT_EQ(frame(6, 3), "");
  EXPECT_EQ(frame(1, 4), "\r\n");
  EXPECT_EQ(frame(50, 30), "");  // out of view: left where it is
}

TEST(TermOutput, SmallTerminalShowsTheTopLeftPart) {
  Renderer r;
  r.set_size(10, 40);
  CellGrid g = blank();
  std::string out;
  r.frame(g, 1, 1, 0x0607, out);
  out.clear();
  at(g, 41, 1).ch = 'X';   // right of the terminal
  at(g, 1, 11).ch = 'Y';   // below it
  at(g, 40, 10).ch = 'Z';  // its last cell
  r.frame(g, 50, 20, 0x0607, out);  // the cursor outside: hidden
  EXPECT_EQ(out, "\x1b[?25l\x1b[10;40HZ");
  // Growing the terminal repaints everything.
  r.set_size(25, 80);
  out.clear();
  r.frame(g, 50, 20, 0x0607, out);
  EXPECT_NE(out.find('X'), std::string::npos);
  EXPECT_NE(out.find('Y'), std::string::npos);
}

// A character typed where the visible cursor stands goes out as typing would write it; a
// change anywhere else hides the cursor while the cells are drawn.
TEST_F(TermOutputFrame, TypingAtTheCursorKeepsItShown) {
  const uint16_t NORMAL = 0x0607;
  frame(10, 4, NORMAL);
  at(g, 10, 4) = Cell{'a', 0x07};
  EXPECT_EQ(frame(11, 4, NORMAL), "a");
  at(g, 11, 4) = Cell{'b', 0x30};
  at(g, 12, 4) = Cell{'c', 0x30};
  EXPECT_EQ(frame(13, 4, NORMAL), sgr(0x30, false) + "bc");
  at(g, 20, 4) = Cell{'x', 0x30};  // not at the cursor
  const std::string moved = frame(13, 4, NORMAL);
  EXPECT_EQ(moved.rfind("\x1b[?25l", 0), 0u) << moved;
  EXPECT_NE(moved.find("\x1b[?25h"), std::string::npos) << moved;
}

namespace {

// A colour the terminal shows by its red, green and blue (apart from the SGR codes 30-107).
int rgb(int r, int g, int b) { return 0x1000000 | r << 16 | g << 8 | b; }

// xterm's colours 16-255: a 6 x 6 x 6 cube, then 24 greys.
int xterm_rgb(int index) {
  if (index < 16 || index > 255) return -1;
  if (index >= 232) return rgb(8 + 10 * (index - 232), 8 + 10 * (index - 232), 8 + 10 * (index - 232));
  const int levels[6] = {0, 95, 135, 175, 215, 255};
  const int i = index - 16;
  return rgb(levels[i / 36], levels[i / 6 % 6], levels[i % 6]);
}

// The PC's sixteen colours (CGA and VGA).
const int kPcRgb[16] = {rgb(0, 0, 0),       rgb(0, 0, 0xAA),    rgb(0, 0xAA, 0),    rgb(0, 0xAA, 0xAA),
                        rgb(0xAA, 0, 0),    rgb(0xAA, 0, 0xAA), rgb(0xAA, 0x55, 0), rgb(0xAA, 0xAA, 0xAA),
                        rgb(0x55, 0x55, 0x55), rgb(0x55, 0x55, 0xFF), rgb(0x55, 0xFF, 0x55), rgb(0x55, 0xFF, 0xFF),
                        rgb(0xFF, 0x55, 0x55), rgb(0xFF, 0x55, 0xFF), rgb(0xFF, 0xFF, 0x55), rgb(0xFF, 0xFF, 0xFF)};

// A terminal as far as the renderer uses one: cursor moves, erasing, colours, UTF-8 text
// and the wrap that waits in the last column.
struct Vt {
  struct Glyph {
    char32_t ch = ' ';
    int fg = -1, bg = -1;  // SGR codes or rgb(), -1 the terminal's own
    bool bold = false, underline = false, reverse = false, blink = false;
  };
  int lines, cols;
  // The right half of a wide character.
  static constexpr char32_t kCont = 0x01;
  // How many cells the terminal advances for a character (0: it joins the one before).
  // A terminal can disagree with the kit on emoji.
  int (*width_of)(char32_t) = [](char32_t ch) {
    return ch < 0x80 ? 1 : utf8proc_charwidth(static_cast<utf8proc_int32_t>(ch));
  };
  // The Linux console's rule: 90-97 are the colour and bold, 30-37 leave bold as it is,
  // 100-107 the plain background, 5 blink.
  bool console = false;
  bool lf_adds_cr = false;  // the line discipline's ONLCR
  std::vector<Glyph> cells;
  std::vector<int> writes;  // characters written into each cell
  int line = 1, col = 1;
  bool wrap_pending = false;
  Glyph pen;

  Vt(int l, int c)
      : lines(l), cols(c), cells(static_cast<std::size_t>(l * c)),
        writes(static_cast<std::size_t>(l * c)) {}
  Glyph blank_glyph() const {
    Glyph g;
    g.fg = pen.fg, g.bg = pen.bg, g.blink = console && pen.blink;
    return g;
  }
  // The colours a cell shows, as SGR codes of a terminal with the bright ones.
  int shown_fg(const Glyph& g) const { return g.fg + (console && g.bold ? 60 : 0); }
  int shown_bg(const Glyph& g) const { return g.bg + (console && g.blink ? 60 : 0); }
  Glyph& at(int l, int c) { return cells[static_cast<std::size_t>((l - 1) * cols + c - 1)]; }
  // Writing over a part of a wide character blanks all of it, as terminals do.
  void break_wide(int from, int to) {
    for (int c = from; c > 1 && at(line, c).ch == kCont; --c)
      if (at(line, c - 1).ch != kCont) at(line, c - 1) = blank_glyph();
    for (int c = to + 1; c <= cols && at(line, c).ch == kCont; ++c) at(line, c) = blank_glyph();
  }
  void put(char32_t ch) {
    const int width = width_of(ch);
    if (width == 0) return;
    if (wrap_pending) {
      wrap_pending = false;
      col = 1;
      if (line < lines) ++line;
    }
    const int last = std::min(cols, col + width - 1);
    break_wide(col, last);
    Glyph g = pen;
    g.ch = ch;
    at(line, col) = g;
    ++writes[static_cast<std::size_t>((line - 1) * cols + col - 1)];
    g.ch = kCont;
    for (int c = col + 1; c <= last; ++c) at(line, c) = g;
    if (last == cols) wrap_pending = true, col = cols;
    else col = last + 1;
  }
  void csi(const std::string& params, char final_byte) {
    std::vector<int> p;
    int v = 0;
    bool any = false;
    for (char c : params) {
      if (c == ';') {
        p.push_back(any ? v : -1);
        v = 0;
        any = false;
      } else if (c >= '0' && c <= '9') {
        v = v * 10 + (c - '0');
        any = true;
      }
    }
    p.push_back(any ? v : -1);
    auto n = [&](std::size_t i) { return i < p.size() && p[i] > 0 ? p[i] : 1; };
    if (!params.empty() && (params[0] == '?' || params.back() == ' ')) return;  // modes
    if (final_byte != 'm') wrap_pending = false;  // colours leave a pending wrap waiting
    switch (final_byte) {
      case 'H': line = n(0); col = n(1); break;
      case 'A': line = std::max(1, line - n(0)); break;
      case 'B': line = std::min(lines, line + n(0)); break;
      case 'C': col = std::min(cols, col + n(0)); break;
      case 'D': col = std::max(1, col - n(0)); break;
      case 'X':
        break_wide(col, std::min(cols, col + n(0) - 1));
        for (int c = col; c < col + n(0) && c <= cols; ++c) at(line, c) = blank_glyph();
        break;
      case 'J':
        for (Glyph& g : cells) g = blank_glyph();
        break;
      case 'm':
        for (std::size_t i = 0; i < p.size(); ++i) {
          const int x = p[i];
          if ((x == 38 || x == 48) && i + 2 < p.size() && p[i + 1] == 5) {
            (x == 38 ? pen.fg : pen.bg) = xterm_rgb(p[i + 2]);
            i += 2;
          } else if ((x == 38 || x == 48) && i + 4 < p.size() && p[i + 1] == 2) {
            (x == 38 ? pen.fg : pen.bg) = rgb(std::max(p[i + 2], 0), std::max(p[i + 3], 0), std::max(p[i + 4], 0));
            i += 4;
          } else if (x <= 0) pen = Glyph{};
          else if (x == 1) pen.bold = true;
          else if (x == 4) pen.underline = true;
          else if (x == 7) pen.reverse = true;
          else if (x == 27) pen.reverse = false;
          else if (x == 22) pen.bold = false;
          else if (x == 5) pen.blink = true;
          else if (x == 25) pen.blink = false;
          else if (console && x >= 90 && x <= 97) pen.fg = x - 60, pen.bold = true;
          else if (console && x >= 100 && x <= 107) pen.bg = x - 60;
          else if ((x >= 30 && x <= 37) || (x >= 90 && x <= 97)) pen.fg = x;
          else if ((x >= 40 && x <= 47) || (x >= 100 && x <= 107)) pen.bg = x;
        }
        break;
      default: ADD_FAILURE() << "unexpected CSI " << params << final_byte;
    }
  }
  void feed(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
      const auto b = static_cast<unsigned char>(s[i]);
      if (b == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
        std::size_t j = i + 2;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) < 0x40 || s[j] == '?')) ++j;
        csi(s.substr(i + 2, j - i - 2), s[j]);
        i = j + 1;
      } else if (b == '\r') {
        col = 1, wrap_pending = false, ++i;
      } else if (b == '\b') {
        col = std::max(1, col - 1), wrap_pending = false, ++i;
      } else if (b == '\n') {
        if (line < lines) ++line;
        if (lf_adds_cr) col = 1;
        wrap_pending = false, ++i;
      } else if (b < 0x80) {
        put(b), ++i;
      } else {
        const int len = b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = b & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
        for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        put(cp);
        i += static_cast<std::size_t>(len);
      }
    }
  }
};

// The same sequence of numbers below n on every run.
struct Random {
  unsigned seed;
  int operator()(int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(n));
  }
};

// What the terminal should show of a model cell: its character (the first of its
// cluster), the right half of a wide one, or a blank for a half left alone.
char32_t expected_char(const CellGrid& g, int col, int line, int cols) {
  const Cell c = g[static_cast<std::size_t>((line - 1) * pc::SCREEN_COLS + col - 1)];
  if (pc::wide_cont(c))
    return col > 1 && pc::wide_whole(g[static_cast<std::size_t>((line - 1) * pc::SCREEN_COLS + col - 2)], c)
               ? Vt::kCont : U' ';
  if (pc::wide_lead(c) &&
      (col >= cols || !pc::wide_whole(c, g[static_cast<std::size_t>((line - 1) * pc::SCREEN_COLS + col)])))
    return U' ';
  if (pc::cluster_number(c) != 0) {
    char32_t cp = 0;
    pc::text::decode_utf8(pc::cluster_text(pc::cluster_number(c)), 0, cp);
    return cp;
  }
  return c.ch == 0 ? U' ' : pc::cp437_to_unicode(c.ch);
}

// The cells the terminal shows against the model's: the character, its colours (the
// foreground only where a character shows it). With skip_uncertain, the cells of
// characters the terminal draws at another width are left out: all others must hold.
void expect_shows(Vt& vt, const CellGrid& g, bool mono, const std::string& what,
                  pc::term::Palette palette = pc::term::Palette::TERMINAL,
                  bool skip_uncertain = false) {
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  // The colour a PC colour shows as: the SGR code of the terminal's own, or red, green, blue.
  auto shows = [palette](int colour, int base) {
    if (palette == pc::term::Palette::DIRECT) return kPcRgb[colour];
    if (palette == pc::term::Palette::INDEXED) return xterm_rgb(pc::term::xterm_index(colour));
    return base + ((colour & 8) ? 60 : 0) + kAnsi[colour & 7];
  };
  for (int line = 1; line <= std::min(vt.lines, 25); ++line)
    for (int col = 1; col <= std::min(vt.cols, 80); ++col) {
      const Cell c = at(const_cast<CellGrid&>(g), col, line);
      const Vt::Glyph v = vt.at(line, col);
      const bool invisible = mono && (c.attr & 0x77) == 0;
      if (skip_uncertain && (pc::cluster_uncertain(pc::cluster_number(c)) ||
                             (col > 1 && pc::cluster_uncertain(pc::cluster_number(at(const_cast<CellGrid&>(g), col - 1, line))))))
        continue;
      const char32_t ch = invisible ? U' ' : expected_char(g, col, line, std::min(vt.cols, 80));
      ASSERT_EQ(v.ch, ch) << what << " at " << col << "," << line;
      if (mono) {
        const bool reverse = !invisible && (c.attr & 0x70) != 0;
        ASSERT_EQ(v.reverse, reverse) << what << " at " << col << "," << line;
        ASSERT_EQ(v.underline, !invisible && !reverse && (c.attr & 7) == 1)
            << what << " at " << col << "," << line;
        if (ch != U' ') {
          ASSERT_EQ(v.bold, !invisible && (c.attr & 8) != 0);
        }
        continue;
      }
      ASSERT_EQ(vt.shown_bg(v), shows(c.attr >> 4, 40)) << what << " at " << col << "," << line;
      if (ch != U' ') {
        ASSERT_EQ(vt.shown_fg(v), shows(c.attr & 0x0F, 30)) << what << " at " << col << "," << line;
      }
    }
}

}  // namespace

// However few bytes a frame takes (moves chosen by length, colours in part, blanks
// erased), the terminal shows every cell as the model has it, frame after frame.
TEST(TermOutput, EveryCellExactOnATerminalModel) {
  struct Setup {
    const char* name;
    bool mono, erase;
    int lines, cols;
    bool console = false, lf_adds_cr = false, auto_margin = false, erase_plain = false;
    pc::term::Palette palette = pc::term::Palette::TERMINAL;
  } setups[] = {{"256 colours, erase", false, true, 25, 80, false, false, false, false, pc::term::Palette::INDEXED},
                {"256 colours", false, false, 25, 80, false, false, false, false, pc::term::Palette::INDEXED},
                {"direct colour, erase", false, true, 25, 80, false, false, true, false, pc::term::Palette::DIRECT},
                {"direct colour, wide", false, true, 30, 100, false, false, false, false, pc::term::Palette::DIRECT},
                {"direct colour, small", false, true, 12, 50, false, false, false, false, pc::term::Palette::DIRECT},
                {"mono on 256 colours", true, true, 25, 80, false, false, false, false, pc::term::Palette::INDEXED},{"colour", false, false, 25, 80},
                {"colour, auto margin", false, false, 25, 80, false, false, true},
                {"mono, auto margin", true, false, 25, 80, false, true, true},
                {"mono, plain erase", true, false, 25, 80, false, true, true, true},
                {"colour, erase", false, true, 25, 80},
                {"mono, erase", true, true, 25, 80},
                {"mono", true, false, 25, 80, false, true},
                {"wide, erase", false, true, 30, 100},
                {"small", false, true, 12, 50},
                {"small, auto margin", false, true, 12, 50, false, true, true},
                {"console", false, true, 25, 80, true, true},
                {"console, no erase", false, false, 25, 80, true}};
  const uint8_t attrs[] = {0x07, 0x1F, 0x17, 0x70, 0x4E, 0x00, 0x01, 0x0F, 0x9F, 0x30};
  const uint8_t chars[] = {' ', ' ', ' ', 'a', 'Z', 0xC9, 0xCD, 0xB0, 0x00, 0x03, '-'};
  for (const Setup& s : setups) {
    Random rnd{12345};
    pc::term::OutputOptions o;
    o.mono = s.mono;
    o.erase_chars = s.erase;
    o.bright_colours = !s.console;
    o.lf_adds_cr = s.lf_adds_cr;
    o.auto_margin = s.auto_margin;
    o.erase_plain = s.erase_plain;
    o.palette = s.palette;
    Renderer r;
    r.set_options(o);
    r.set_size(s.lines, s.cols);
    Vt vt(s.lines, s.cols);
    vt.console = s.console;
    vt.lf_adds_cr = s.lf_adds_cr;
    CellGrid g = blank();
    for (int frame = 0; frame < 60; ++frame) {
      const int boxes = 1 + rnd(4);
      for (int b = 0; b < boxes; ++b) {
        const int left = 1 + rnd(80), top = 1 + rnd(25);
        const int right = std::min(80, left + rnd(frame % 7 == 0 ? 80 : 20));
        const int bottom = std::min(25, top + rnd(6));
        const uint8_t attr = attrs[rnd(10)];
        for (int line = top; line <= bottom; ++line)
          for (int col = left; col <= right; ++col)
            at(g, col, line) = Cell{rnd(3) ? uint8_t{' '} : chars[rnd(11)], rnd(5) ? attr : attrs[rnd(10)]};
      }
      std::string out;
      r.frame(g, 1 + rnd(80), 1 + rnd(25), rnd(2) ? 0x0607 : HIDDEN, out);
      vt.feed(out);
      expect_shows(vt, g, s.mono, std::string(s.name) + " frame " + std::to_string(frame), s.palette);
      if (HasFatalFailure()) return;
    }
  }
}

// Wide characters, text the code page lacks and emoji, written over each other's halves
// frame after frame: the terminal shows every cell as the model has it. Where the
// terminal draws emoji at another width than the kit counts (one cell for a wide one,
// two for a narrow one), every other cell still stands where it belongs.
TEST(TermOutput, WideCharactersAndEmojiKeepEveryOtherCellExact) {
  const uint16_t han = pc::intern_cluster("日"), cyrillic = pc::intern_cluster("ж"),
                 marked = pc::intern_cluster("q\xcc\x81"),
                 party = pc::intern_cluster("🎉", true), heart = pc::intern_cluster("❤", true);
  struct Setup {
    const char* name;
    bool erase, auto_margin, disagree;
    int lines, cols;
  } setups[] = {{"agree", false, false, false, 25, 80},
                {"agree, erase, auto margin", true, true, false, 25, 80},
                {"small", true, false, false, 12, 50},
                {"emoji widths disagree", true, false, true, 25, 80}};
  for (const Setup& s : setups) {
    Random rnd{777};
    pc::term::OutputOptions o;
    o.erase_chars = s.erase;
    o.auto_margin = s.auto_margin;
    Renderer r;
    r.set_options(o);
    r.set_size(s.lines, s.cols);
    Vt vt(s.lines, s.cols);
    if (s.disagree)
      vt.width_of = [](char32_t ch) {
        if (ch == U'🎉') return 1;
        if (ch == U'❤') return 2;
        return ch < 0x80 ? 1 : utf8proc_charwidth(static_cast<utf8proc_int32_t>(ch));
      };
    CellGrid g = blank();
    for (int frame = 0; frame < 80; ++frame) {
      for (int b = 1 + rnd(4); b > 0; --b) {
        const int left = 1 + rnd(80), top = 1 + rnd(25);
        const int right = std::min(80, left + rnd(24)), bottom = std::min(25, top + rnd(4));
        const uint8_t attr = rnd(2) ? 0x1F : 0x70;
        for (int line = top; line <= bottom; ++line)
          for (int col = left; col <= right; ++col) {
            const int kind = rnd(8);
            const uint16_t wide = kind == 0 ? han : kind == 1 ? party : 0;
            if (wide != 0 && col < right) {
              at(g, col, line) = Cell{'?', attr, static_cast<uint16_t>(wide << 2 | pc::TEXT_WIDE_LEAD)};
              at(g, ++col, line) = Cell{'?', attr, static_cast<uint16_t>(wide << 2 | pc::TEXT_WIDE_CONT)};
              continue;
            }
            const uint16_t narrow = kind == 2 ? cyrillic : kind == 3 ? marked : kind == 4 ? heart : 0;
            at(g, col, line) = Cell{narrow ? uint8_t{'?'} : uint8_t{'a'}, attr, static_cast<uint16_t>(narrow << 2)};
          }
      }
      std::string out;
      r.frame(g, 1 + rnd(80), 1 + rnd(25), HIDDEN, out);
      vt.feed(out);
      expect_shows(vt, g, false, std::string(s.name) + " frame " + std::to_string(frame),
                   pc::term::Palette::TERMINAL, s.disagree);
      if (HasFatalFailure()) return;
    }
  }
}

// A wide character goes out once, for its two cells; the next cell follows without a
// move. An emoji is followed by an explicit move and the rest of its line.
TEST_F(TermOutputFrame, WideCharacterOnceAndAMoveAfterAnEmoji) {
  const uint16_t han = pc::intern_cluster("日"), party = pc::intern_cluster("🎉", true);
  at(g, 5, 2) = Cell{'?', 0x07, static_cast<uint16_t>(han << 2 | pc::TEXT_WIDE_LEAD)};
  at(g, 6, 2) = Cell{'?', 0x07, static_cast<uint16_t>(han << 2 | pc::TEXT_WIDE_CONT)};
  at(g, 7, 2).ch = 'x';
  EXPECT_EQ(frame(), "\x1b[2;5H日x");
  at(g, 6, 2) = Cell{'y', 0x07};  // the right half overwritten: the left shows a blank
  EXPECT_EQ(frame(), "\b\b\b y");
  at(g, 5, 2) = Cell{'?', 0x07, static_cast<uint16_t>(party << 2 | pc::TEXT_WIDE_LEAD)};
  at(g, 6, 2) = Cell{'?', 0x07, static_cast<uint16_t>(party << 2 | pc::TEXT_WIDE_CONT)};
  at(g, 10, 2).ch = 'z';
  const std::string after = frame();
  EXPECT_EQ(after.find("\b\b🎉\x1b[2;7Hx"), 0u) << after;
  EXPECT_NE(after.find("z"), std::string::npos);
}

// Runs of blanks cost one erase where the terminal erases in the background colour.
TEST_F(TermOutputFrame, BlankRunsErasedAndOnlyTheChangedColourPartSent) {
  pc::term::OutputOptions o;
  o.erase_chars = true;
  r.set_options(o);
  frame();
  for (int col = 11; col <= 40; ++col) at(g, col, 5) = Cell{' ', 0x17};
  at(g, 11, 5).ch = 'A';
  EXPECT_EQ(frame(), "\x1b[5;11H\x1b[44mA\x1b[29X");
  at(g, 11, 5).attr = 0x1F;  // the foreground alone changes
  EXPECT_EQ(frame(), "\b\x1b[97mA");  // one back: the erase did not move the cursor
}

// An 8-bit codeset: lines through the terminal's line-drawing set, the rest in the
// codeset, "?" for what it lacks; without a line-drawing set, ASCII lines.
TEST(TermOutput, EightBitCodesetAndLineDrawing) {
  pc::term::OutputOptions o;
  o.charset = pc::term::Charset::LATIN1;
  o.acs_on = "\x1b(0";
  o.acs_off = "\x1b(B";
  o.acs_pairs = "llqqkkxxaa";
  struct Case {
    bool acs;
    std::vector<uint8_t> chars;
    const char* bytes;
  } cases[] = {
      {true, {0xC9, 0xCD, 0xBB}, "\x1b(0lqk\x1b(B"},  // the double-line corner as single
      {true, {0x82, 'x', 0x01}, "\xe9x?"},           // e acute in Latin-1, a smiley lacks
      {true, {0xB3, 'a', 0xB2}, "\x1b(0x\x1b(Ba\x1b(0a\x1b(B"},
      // The scroll bar's track and thumb, the close box's mark and the backdrop's symbol
      // keep their meaning: a set without the board shows its checkerboard, a block is
      // a reverse-video cell, the triple bar "=".
      {true, {0xB0, 0xFE, 0xF0}, "\x1b(0a\x1b(B\x1b[7m \x1b[27m="},
      {false, {0xC9, 0xCD, 0xB3, 0xDB}, "+-|\x1b[7m \x1b[27m"},
  };
  for (const Case& c : cases) {
    pc::term::OutputOptions opt = o;
    if (!c.acs) opt.acs_on = opt.acs_off = opt.acs_pairs = "";
    Renderer r;
    r.set_options(opt);
    std::string out;
    for (uint8_t ch : c.chars) r.text(out, ch);
    r.end_text(out);
    EXPECT_EQ(out, c.bytes);
  }
}

// A terminal smaller than 80 x 25 shows the part with the window the user works in.
TEST(TermOutput, ViewFollowsTheWindowOnASmallTerminal) {
  struct Case {
    int lines, cols, left, top, right, bottom;
    pc::term::View view;
  } cases[] = {
      {25, 80, 10, 12, 40, 20, {0, 0}},   // the whole screen shows
      {40, 120, 60, 20, 90, 30, {0, 0}},  // larger still
      {15, 80, 10, 12, 40, 20, {10, 0}},  // as low as the window allows: line 25 in view
      {15, 80, 10, 3, 40, 8, {2, 0}},     // the window's top row stays
      {20, 80, 10, 2, 40, 10, {1, 0}},
      {10, 80, 10, 5, 40, 22, {4, 0}},    // taller than the terminal: its top
      {25, 50, 40, 5, 70, 10, {0, 20}},   // leftmost place that shows its right edge
      {25, 50, 1, 5, 30, 10, {0, 0}},
      {25, 20, 40, 5, 70, 10, {0, 39}},   // wider than the terminal: its left
      {15, 60, -1, 0, 82, 26, {0, 0}},    // the full screen as the window: top left
  };
  for (const Case& c : cases) {
    const pc::term::View v = pc::term::view_for(c.lines, c.cols, c.left, c.top, c.right, c.bottom);
    EXPECT_EQ(v.line, c.view.line) << c.lines << "x" << c.cols << " window " << c.left << "," << c.top;
    EXPECT_EQ(v.col, c.view.col) << c.lines << "x" << c.cols << " window " << c.left << "," << c.top;
  }
  // The renderer shows the model's cells from the view on, the cursor moved with them.
  Renderer r;
  r.set_size(10, 40);
  r.set_view({12, 30});
  CellGrid g = blank();
  at(g, 31, 13).ch = 'A';  // the view's first cell
  at(g, 30, 13).ch = 'B';  // left of it
  std::string out;
  r.frame(g, 35, 14, 0x0607, out);
  Vt vt(10, 40);
  vt.feed(out);
  EXPECT_EQ(vt.at(1, 1).ch, U'A');
  EXPECT_EQ(out.find('B'), std::string::npos);
  EXPECT_EQ(vt.line, 2);
  EXPECT_EQ(vt.col, 5);
}

// A monochrome serial terminal (VT220: ech without bce, auto margins, the line discipline
// adding CR to LF): the screen is cleared once and the blanks it leaves are not written
// again, no cell is written twice, and a line's end needs no cursor move.
TEST(TermOutput, SerialTerminalFirstFrameWritesEachShownCellOnce) {
  pc::term::OutputOptions o;
  o.mono = true;
  o.erase_plain = true;
  o.auto_margin = true;
  o.lf_adds_cr = true;
  Renderer r;
  r.set_options(o);
  CellGrid g = blank();
  for (int col = 1; col <= 80; ++col) at(g, col, 1) = Cell{' ', 0x70};  // a reverse top line
  at(g, 1, 2).ch = 'X';
  for (int line = 5; line <= 10; ++line)                                // a reverse box
    for (int col = 10; col <= 40; ++col) at(g, col, line) = Cell{' ', 0x70};
  at(g, 12, 7) = Cell{'A', 0x70};
  at(g, 12, 8) = Cell{'B', 0x07};  // a plain blank row inside it, its text
  for (int col = 13; col <= 40; ++col) at(g, col, 8) = Cell{' ', 0x07};
  std::string out;
  r.frame(g, 0, 0, HIDDEN, out);
  Vt vt(25, 80);
  vt.lf_adds_cr = true;
  vt.feed(out);
  expect_shows(vt, g, true, "serial first frame");
  int written = 0;
  for (int n : vt.writes) {
    EXPECT_LE(n, 1);
    written += n;
  }
  EXPECT_EQ(written, 80 + 1 + 6 * 31 - 28);  // the plain blanks in the box are erased
  EXPECT_EQ(out.find("\x1b[2H"), std::string::npos) << "line 2 is reached by the wrap";
  EXPECT_LT(out.size(), 330u) << out.size();
}
