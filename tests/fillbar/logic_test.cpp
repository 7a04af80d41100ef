// FillBar's pure parts: what a line sets, how the input splits into lines, the bar's
// cells and the window's place on the screen.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "fillbar/fillbar.h"

namespace {

TEST(GaugeLines, AWholeNumberFromZeroToHundredSetsThePercentage) {
  struct Case {
    const char* line;
    int percent;  // -1: the line is text
  };
  const std::vector<Case> cases = {
      {"0", 0},        {"37", 37},      {"100", 100},  {"007", 7},         {"0100", 100},
      {" 5", 5},       {"5 ", 5},       {"\t42\t", 42}, // blanks and tabs around it
      {"101", -1},     {"-1", -1},      {"+5", -1},    {"5x", -1},         {"x5", -1},
      {"", -1},        {"  ", -1},      {"3.5", -1},   {"5 5", -1},        {"1e2", -1},
      {"99999999999999999999", -1},  // saturates far above 100, never wraps into range
      {"00000000000000000000037", 37},
  };
  for (const Case& c : cases) EXPECT_EQ(percent_of_line(c.line), c.percent) << '"' << c.line << '"';
}

// Feeds the pieces one after another and collects each piece's update.
std::vector<GaugeUpdate> feed_all(const std::vector<std::string>& pieces, bool finish = true) {
  LineReader reader;
  std::vector<GaugeUpdate> updates;
  for (const std::string& piece : pieces) {
    GaugeUpdate u;
    const bool open = reader.feed(piece.data(), piece.size(), u);
    if (!open) reader.finish(u);
    updates.push_back(u);
    if (!open) return updates;
  }
  if (finish) {
    GaugeUpdate u;
    reader.finish(u);
    updates.push_back(u);
  }
  return updates;
}

TEST(GaugeLines, ABatchKeepsTheLatestPercentageAndTheLatestText) {
  const auto u = feed_all({"10\nfirst\n20\r\nsecond\r\n30\n"}, false);
  EXPECT_EQ(u[0].percent, 30);
  EXPECT_TRUE(u[0].has_text);
  EXPECT_EQ(u[0].text, "second");  // CR LF reads as one line end
  EXPECT_EQ(u[0].lines, 5);
}

TEST(GaugeLines, LinesSplitAcrossReadsAndALastLineWithoutItsEnd) {
  const auto u = feed_all({"4", "2\nhal", "f a line", "\n7"});
  EXPECT_EQ(u[0].lines, 0);
  EXPECT_EQ(u[1].percent, 42);
  EXPECT_FALSE(u[1].has_text);
  EXPECT_EQ(u[2].lines, 0);
  EXPECT_EQ(u[3].text, "half a line");
  EXPECT_EQ(u[3].percent, -1);
  EXPECT_EQ(u[4].percent, 7);  // taken at the end of the input
  // An empty line is text too: it clears the text line.
  const auto empty = feed_all({"note\n\n"}, false);
  EXPECT_TRUE(empty[0].has_text);
  EXPECT_EQ(empty[0].text, "");
}

TEST(GaugeLines, CtrlZEndsTheInputWhereItStands) {
  const auto u = feed_all({"10\n55\x1A" "99\n", "80\n"});
  ASSERT_EQ(u.size(), 1u);  // nothing is read after it
  EXPECT_EQ(u[0].percent, 55);
  EXPECT_EQ(u[0].lines, 2);
}

TEST(GaugeLines, AVeryLongLineIsTextKeptInBoundedMemory) {
  const std::string zeros(5000, '0');
  const auto u = feed_all({zeros + "37\n", std::string(3000, 'x'), std::string(3000, 'y') + "\n"}, false);
  EXPECT_EQ(u[0].percent, -1);  // a number only as long as a line is kept whole
  EXPECT_EQ(u[0].text.size(), LineReader::LINE_KEEP);
  EXPECT_EQ(u[2].text, std::string(LineReader::LINE_KEEP, 'x'));
}

std::string chars_of(const GaugeRow& row, int width) {
  std::string s;
  for (int i = 0; i < width; ++i) s += static_cast<char>(row[static_cast<std::size_t>(i)].ch);
  return s;
}

TEST(GaugeBar, FillsWithTheScrollBarsBlocksAndCentresThePercentage) {
  constexpr uint8_t kAttr = 0x07, kFilled = 0x70;
  struct Case {
    int percent, width;
    std::string chars;  // # is the block, . the track
  };
  const std::vector<Case> cases = {
      {0, 10, "....0%...."},   {37, 10, "###37%...."}, {99, 10, "###99%###."},
      {100, 10, "###100%###"}, {50, 4, "50%."},        {100, 4, "100%"},
      {1, 72, std::string(35, '.') + "1%" + std::string(35, '.')},
  };
  for (const Case& c : cases) {
    const GaugeRow row = bar_row(c.percent, c.width, kAttr, kFilled);
    std::string shown = chars_of(row, c.width);
    for (char& ch : shown) ch = ch == '\xFE' ? '#' : ch == '\xB0' ? '.' : ch;
    EXPECT_EQ(shown, c.chars) << c.percent << "% of " << c.width;
    // The label's cells over the filled part swap the colours, so the fill shows there too.
    const int filled = c.percent * c.width / 100;
    for (int i = 0; i < c.width; ++i) {
      const GaugeCell cell = row[static_cast<std::size_t>(i)];
      const bool label = cell.ch != 0xFE && cell.ch != 0xB0;
      EXPECT_EQ(cell.attr, label && i < filled ? kFilled : kAttr) << c.percent << "% cell " << i;
    }
  }
}

TEST(GaugeBar, TheTextLineIsCutAndControlCharactersAreBlanks) {
  EXPECT_EQ(chars_of(text_row("a\tb\x1b" "c", 8, 0x70), 8), "a b c   ");
  EXPECT_EQ(chars_of(text_row("0123456789", 4, 0x70), 4), "0123");
  // DEL is a control character too (the PC shows a house for it).
  EXPECT_EQ(chars_of(text_row("x\x7Fy", 4, 0x70), 4), "x y ");
}

// A producer faster than the screen: the input, always ready, in a file of its own.
int input_of(const std::string& data) {
  const int fd = ::memfd_create("gauge-input", MFD_CLOEXEC);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, data.data(), data.size()), static_cast<ssize_t>(data.size()));
  ::lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string lines_of_size(std::size_t size, const std::string& last) {
  std::string data;
  while (data.size() < size) data += "42\nsome text\n";
  return data + last;
}

TEST(GaugeInput, APassTakesAllThatIsReadyPastOneReadUpToItsBound) {
  // Several reads' worth in one pass: the pass shows its last lines.
  int fd = input_of(lines_of_size(200 * 1024, "73\nthe last line\n"));
  LineReader reader;
  GaugeUpdate update;
  EXPECT_EQ(read_ready(fd, reader, update), Stream::ENDED);
  EXPECT_EQ(update.percent, 73);
  EXPECT_EQ(update.text, "the last line");
  ::close(fd);

  // A stream that never pauses: the pass ends after PASS_BYTES, so the screen and the keys
  // get their turn, and the next pass goes on where it stopped.
  fd = input_of(lines_of_size(3 * PASS_BYTES, "73\nthe last line\n"));
  LineReader endless;
  update = {};
  EXPECT_EQ(read_ready(fd, endless, update), Stream::OPEN);
  EXPECT_EQ(::lseek(fd, 0, SEEK_CUR), static_cast<off_t>(PASS_BYTES));
  EXPECT_EQ(update.percent, 42);
  ::close(fd);
}

TEST(GaugeWindow, ArgumentsAreWholeNumbersAndTheWindowIsFittedToTheScreen) {
  struct Case {
    std::vector<const char*> args;
    bool ok;
    int x = 0, y = 0, width = 0;
    bool keep = false;
  };
  const std::vector<Case> cases = {
      {{"10", "10", "50", "Copying"}, true, 10, 10, 50, false},
      {{"10", "10", "50", "Copying", "/Keep"}, true, 10, 10, 50, true},
      {{"10", "10", "50", "Copying", "/KEEP"}, true, 10, 10, 50, true},
      // Too far right and down: moved onto the screen, the width kept.
      {{"70", "24", "30", "T"}, true, 43, 19, 30, false},
      // Widths below "100%" and beyond the screen, a place before the first cell.
      {{"0", "0", "2", "T"}, true, 1, 1, 4, false},
      {{"5", "5", "99999999999", "T"}, true, 1, 5, 72, false},
      {{"10", "10", "50"}, false},
      {{"10", "10", "50", "T", "/Kep"}, false},
      {{"10", "10", "50", "T", "/Keep", "x"}, false},
      {{"10x", "10", "50", "T"}, false},
      {{"10", "-1", "50", "T"}, false},
      {{"10", "10", "", "T"}, false},
  };
  for (const Case& c : cases) {
    GaugeArgs g;
    const bool ok = parse_fillbar_args(static_cast<int>(c.args.size()), c.args.data(), g);
    const std::string what = std::string(c.args[0]) + " " + c.args[1] + " " + c.args[2];
    ASSERT_EQ(ok, c.ok) << what;
    if (!ok) continue;
    EXPECT_EQ(g.x, c.x) << what;
    EXPECT_EQ(g.y, c.y) << what;
    EXPECT_EQ(g.width, c.width) << what;
    EXPECT_EQ(g.keep, c.keep) << what;
  }
}

TEST(GaugeWindow, TheTitleIsCentredRightOfTheCloseBox) {
  EXPECT_EQ(title_place(30, 7).column, 12);   // centred on the frame: (30 - 11 + 6) / 2
  EXPECT_EQ(title_place(30, 7).shown, 7);
  EXPECT_EQ(title_place(10, 9).shown, 4);     // cut to what fits beside the close box
  EXPECT_EQ(title_place(10, 9).column, 6);
  EXPECT_EQ(title_place(6, 3).shown, 0);      // no room for a title
  EXPECT_EQ(title_place(30, 0).shown, 0);
}

}  // namespace
