// The model's cells holding text: clusters put into cells, wide characters as a lead and
// a continuation, and copies of the screen that keep the text.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/machine.h"

namespace {

using pc::Cell;

const Cell& cell(int col, int line) {
  return pc::machine().cells[static_cast<std::size_t>((line - 1) * pc::SCREEN_COLS + col - 1)];
}

std::string shown(int col, int line) {
  std::string out;
  pc::append_cell_text(out, cell(col, line));
  return out;
}

struct Cells : ::testing::Test {
  void SetUp() override { pc::machine().cells.fill(Cell{}); }
};

TEST_F(Cells, WideCharactersTakeTwoCellsAndOneThatDoesNotFitLeavesABlank) {
  EXPECT_EQ(pc::put_text(1, 1, "日本語", 0x1F, 5), 6);
  EXPECT_TRUE(pc::wide_whole(cell(1, 1), cell(2, 1)));
  EXPECT_TRUE(pc::wide_whole(cell(3, 1), cell(4, 1)));
  EXPECT_EQ(shown(1, 1), "日");
  EXPECT_EQ(shown(3, 1), "本");
  EXPECT_EQ(cell(5, 1), (Cell{' ', 0x1F}));
  EXPECT_EQ(cell(6, 1), Cell{});  // nothing past the right edge
  // Each cell of the code page's image says "?" for what the code page lacks.
  EXPECT_EQ(cell(1, 1).ch, '?');
  EXPECT_EQ(cell(2, 1).ch, '?');
}

// ASCII and what code page 437 has stay plain bytes, so their screens are what they were.
TEST_F(Cells, CodePageTextStaysBytesOtherTextIsHeld) {
  pc::put_text(1, 2, "Caf\xc3\xa9 e\xcc\x81 \xd0\x96\xe2\x80\x8f!", 0x07, 80);
  const std::string bytes = "Caf\x82 \x82 ?!";
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(cell(i + 1, 2).ch, static_cast<uint8_t>(bytes[static_cast<std::size_t>(i)])) << i;
    EXPECT_EQ(cell(i + 1, 2).text != 0, i == 7) << i;  // only Ж holds text
  }
  EXPECT_EQ(shown(8, 2), "Ж");
  EXPECT_EQ(shown(9, 2), "!");  // the right-to-left mark takes no cell
  EXPECT_EQ(cell(10, 2), Cell{});
}

TEST_F(Cells, CopiesKeepTheText) {
  pc::put_text(1, 3, "Ж日", 0x07, 80);
  pc::ScreenImage image;
  ASSERT_TRUE(pc::con_copy_out(1, 1, 80, 25, image.data(), image.text.data()));
  pc::put_text(1, 3, "abc", 0x07, 80);
  ASSERT_TRUE(pc::con_copy_in(1, 1, 80, 25, image.data(), image.text.data()));
  EXPECT_EQ(shown(1, 3), "Ж");
  EXPECT_TRUE(pc::wide_whole(cell(2, 3), cell(3, 3)));

  // A copy of bytes alone (a shadow changing attributes) keeps the text of the cells it
  // gives back unchanged, and drops it where it puts another character.
  uint8_t rect[6];
  ASSERT_TRUE(pc::con_copy_out(1, 3, 3, 3, rect));
  for (int i = 1; i < 6; i += 2) rect[i] = 0x08;
  rect[4] = 'x';
  ASSERT_TRUE(pc::con_copy_in(1, 3, 3, 3, rect));
  EXPECT_EQ(shown(1, 3), "Ж");
  EXPECT_EQ(cell(1, 3).attr, 0x08);
  EXPECT_EQ(cell(3, 3), (Cell{'x', 0x08}));
  EXPECT_FALSE(pc::wide_whole(cell(2, 3), cell(3, 3)));
}

}  // namespace
