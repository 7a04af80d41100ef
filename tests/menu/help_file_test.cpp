// Reading help files into the viewer's record.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "menu/help.h"
#include "program_run.h"

namespace {

constexpr std::size_t LINE_CELLS = HELP_TEXT_WIDTH + 2;

struct Loaded {
  int status;
  Menu help;
};

// Writes content to a fresh file and loads it by its name as the menu stores it (with a
// leading blank).
Loaded load(const std::string& content) {
  const testing_support::TempDir dir;
  const std::string path = dir.file("test.hlp", content);
  Loaded loaded{};
  init_menu(loaded.help);
  loaded.status = load_help_file((" " + path).c_str(), loaded.help);
  return loaded;
}

std::string line_text(const std::string& text) {
  std::string padded(1, ' ');
  padded += text;
  if (padded.size() < LINE_CELLS) padded.append(LINE_CELLS - padded.size(), ' ');
  return padded;
}

TEST(LoadHelpFile, CommentsOnlyBeforeTheTitleAndLinesKeptAsWritten) {
  const Loaded l = load("# about this file\n#another\nThe Title\nfirst %PATH% `x~y\n# shown\n");
  ASSERT_EQ(l.status, HELP_OK);
  EXPECT_STREQ(l.help.title, "The Title");
  EXPECT_EQ(l.help.no_title, 0);
  EXPECT_EQ(l.help.title_length, 10);
  EXPECT_EQ(l.help.item_text[0], line_text("first %PATH% `x~y"));
  EXPECT_EQ(l.help.item_text[1], line_text("# shown"));
  // No hot keys: every slot keeps its blank.
  for (int i = 0; i < MAX_ITEMS; ++i) EXPECT_EQ(l.help.hot_key[i], ' ');
}

TEST(LoadHelpFile, ASemicolonTitleHidesTheTitle) {
  const Loaded l = load(";no title\ntext\n");
  EXPECT_EQ(l.help.no_title, 1);
  EXPECT_STREQ(l.help.title, ";no title");
}

TEST(LoadHelpFile, ShortFilesArePaddedToTwelveLinesOfFiftyCells) {
  struct Case {
    int lines;
    int expected_count;
  };
  for (const Case c : {Case{0, 12}, Case{3, 12}, Case{10, 12}, Case{11, 11}, Case{40, 40}}) {
    std::string content = "T\n";
    for (int i = 0; i < c.lines; ++i) content += "line " + std::to_string(i) + "\n";
    const Loaded l = load(content);
    ASSERT_EQ(l.help.item_count, c.expected_count) << c.lines;
    EXPECT_EQ(l.help.rows, c.expected_count) << c.lines;
    for (int i = 0; i < c.expected_count; ++i) {
      const std::string expected = i < c.lines ? line_text("line " + std::to_string(i)) : line_text("");
      EXPECT_EQ(l.help.item_text[i], expected) << c.lines << " line " << i;
    }
  }
}

TEST(LoadHelpFile, CrLfAndLfLineEndsReadAlike) {
  const Loaded crlf = load("#c\r\nTitle\r\none\r\ntwo\r\n");
  const Loaded lf = load("#c\nTitle\none\ntwo\n");
  EXPECT_STREQ(crlf.help.title, "Title");
  EXPECT_EQ(crlf.help.item_count, lf.help.item_count);
  for (int i = 0; i < lf.help.item_count; ++i) EXPECT_STREQ(crlf.help.item_text[i], lf.help.item_text[i]);
  // A last line without its line end counts as well.
  EXPECT_EQ(load("Title\nlast").help.item_text[0], line_text("last"));
}

TEST(LoadHelpFile, TooMuchIsCutToTheRecord) {
  const std::string long_title(90, 'T');
  const std::string long_line(300, 'x');
  std::string content = long_title + "\n" + long_line + "\nshort\n";
  for (int i = 2; i < 120; ++i) {
    content += 'n';
    content += std::to_string(i);
    content += '\n';
  }
  const Loaded l = load(content);
  EXPECT_EQ(std::string(l.help.title), std::string(HELP_TITLE_CHARS, 'T'));
  // The rest of a long line is dropped, not read as the next line.
  EXPECT_EQ(std::string(l.help.item_text[0]), " " + std::string(HELP_LINE_CHARS, 'x'));
  EXPECT_EQ(l.help.item_text[1], line_text("short"));
  EXPECT_EQ(l.help.item_count, MAX_ITEMS);
  EXPECT_EQ(l.help.item_text[MAX_ITEMS - 1], line_text("n95"));
}

TEST(LoadHelpFile, AFileWithoutATitleLineHasAnEmptyTitle) {
  for (const char* content : {"", "# only\n# comments\n"}) {
    const Loaded l = load(content);
    ASSERT_EQ(l.status, HELP_OK);
    EXPECT_STREQ(l.help.title, "") << content;
    EXPECT_EQ(l.help.no_title, 0);
    EXPECT_EQ(l.help.title_length, 1);
    EXPECT_EQ(l.help.item_count, HELP_MIN_LINES);
  }
}

TEST(LoadHelpFile, TextReachesTheRecordAsScreenCells) {
  // UTF-8 becomes code page 437, one cell a character; a NUL byte cannot end the line
  // early, and Ctrl-Z ends the file.
  const char content[] = "Caf\xC3\xA9\n\xE2\x94\x80 a\0b\nend\x1Amore\n";
  const Loaded l = load(std::string(content, sizeof content - 1));
  EXPECT_STREQ(l.help.title, "Caf\x82");
  EXPECT_EQ(l.help.item_text[0], line_text("\xC4 a b"));
  EXPECT_EQ(l.help.item_text[1], line_text("end"));
  EXPECT_EQ(l.help.item_text[2], line_text(""));
}

}  // namespace
