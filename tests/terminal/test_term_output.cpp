// The renderer: only what changed goes out, colours only when they change.
#include <gtest/gtest.h>

#include <string>

#include "platform/term_output.h"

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

// A renderer that has drawn a blank screen with a hidden cursor.
struct TermOutputFrame : ::testing::Test {
  Renderer r;
  CellGrid g = blank();
  std::string out;
  void SetUp() override {
    r.frame(g, 1, 1, HIDDEN, out);
    out.clear();
  }
  std::string frame(int col = 1, int line = 1, uint16_t shape = HIDDEN) {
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

TEST_F(TermOutputFrame, OnlyChangedCellsAdjacentOnesWithoutACursorMove) {
  at(g, 5, 3).ch = 'X';
  at(g, 6, 3).ch = 'Y';
  at(g, 1, 4).ch = 'W';
  EXPECT_EQ(frame(), "\x1b[3;5HXY\x1b[4;1HW");
  EXPECT_EQ(frame(), "");
}

TEST_F(TermOutputFrame, ColourCodeOnlyWhenTheAttributeChanges) {
  at(g, 10, 2) = Cell{'a', 0x1E};
  at(g, 11, 2) = Cell{'b', 0x1E};
  at(g, 12, 2) = Cell{'c', 0x07};
  EXPECT_EQ(frame(), "\x1b[2;10H\x1b[93;44mab\x1b[37;40mc");
  at(g, 20, 2) = Cell{'d', 0x07};  // the terminal still draws in 0x07
  EXPECT_EQ(frame(), "\x1b[2;20Hd");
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

TEST_F(TermOutputFrame, CodePage437AsUtf8AndBlackOnBlackBlankInMono) {
  at(g, 1, 1) = Cell{0xC9, 0x07};
  EXPECT_EQ(frame(), "\x1b[1;1H\xe2\x95\x94");
  Renderer mono;
  mono.set_mono(true);
  std::string out;
  CellGrid m = blank();
  at(m, 1, 1) = Cell{'S', 0x00};
  mono.frame(m, 1, 1, HIDDEN, out);
  EXPECT_EQ(out.find('S'), std::string::npos);
}

TEST_F(TermOutputFrame, CursorShownHiddenAndBlockForTheInsertShape) {
  EXPECT_EQ(frame(7, 9, 0x0607), "\x1b[9;7H\x1b[?25h");
  EXPECT_EQ(frame(7, 9, 0x0607), "");
  EXPECT_EQ(frame(7, 9, 0x0106), "\x1b[2 q");
  EXPECT_EQ(frame(7, 9, 0x0607), "\x1b[0 q");
  EXPECT_EQ(frame(7, 9, 0x2607), "\x1b[?25l");
  // Drawing hides a visible cursor while it runs over the cells, then puts it back.
  frame(7, 9, 0x0607);
  at(g, 1, 1).ch = 'Q';
  EXPECT_EQ(frame(7, 9, 0x0607), "\x1b[?25l\x1b[1;1HQ\x1b[9;7H\x1b[?25h");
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
