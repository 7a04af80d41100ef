// The menu definition reader: item lines, title, sizing, limits and the file's shape.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstring>
#include <string>

#include "menu_fixture.h"

namespace {

// Clears the fields first, so what a line leaves out shows its cleared value, such as the blank
// hot key checked later. A refused line is reported without stopping the test, and its fields are
// still returned for the caller's own checks.
ItemFields parse(const char* line) {
  ItemFields fields;
  clear_item_fields(fields);
  EXPECT_TRUE(parse_item_line(line, fields)) << line;
  return fields;
}

// SetUp gives each test a fresh menu, but read() does not reset it. A test that reads a second
// text calls init_menu again first, or the earlier read would still show in the results. The
// missing reset is also what lets a test set a switch before reading.
class MenuFile : public testing::Test {
 protected:
  void SetUp() override { init_menu(menu); }
  ReadResult read(const std::string& content) { return read_menu_text(content, menu); }
  Menu menu;
};

// An item without a prefix takes its own place in the list, not the code before it plus one: Green
// after !10: is still 2.
TEST_F(MenuFile, ExitCodesFollowTheItemsUnlessAPrefixGivesOne) {
  ASSERT_EQ(read("1\n1\nColours\nRed\nGreen\nBlue\n").status, READ_OK);
  EXPECT_EQ(menu.item_count, 3);
  EXPECT_EQ(menu.exit_code[0], 1);
  EXPECT_EQ(menu.exit_code[1], 2);
  EXPECT_EQ(menu.exit_code[2], 3);

  init_menu(menu);
  ASSERT_EQ(read("1\n1\nColours\n!10:Red\nGreen\n!20:Blue\n!250:Cyan\n!300:Pink\n").status,
            READ_OK);
  const int expected[] = {10, 2, 20, 250, 44};  // 300 keeps its low 8 bits
  for (int i = 0; i < 5; ++i) EXPECT_EQ(menu.exit_code[i], expected[i]) << i;
  // Only four characters are compared because the stored text is padded with blanks to the menu's
  // width. The prefix is gone and a leading blank has been added.
  EXPECT_EQ(std::string(menu.item_text[0], 4), " Red");
}

// The number and the cut are separate steps. In "!1234:Go" the colon is the sixth character, so
// the code is read but the text stays whole. In "!12:3:Go" only the first colon lies within the
// five, which leaves "3:Go". A "!" without digits still counts as giving a code, namely 0.
TEST(ItemLine, ExitCodePrefixIsCutAtTheLastColonOfItsFirstFiveCharacters) {
  struct Case {
    const char* line;
    int code;
    const char* text;
  } cases[] = {
      {"!10:Red", 10, " Red"},     {"!5Red", 5, " !5Red"},    {"!1234:Go", 1234, " !1234:Go"},
      {"!12:3:Go", 12, " 3:Go"},   {"!abc", 0, " !abc"},      {"!:Go", 0, " Go"},
  };
  for (const Case& c : cases) {
    const ItemFields f = parse(c.line);
    EXPECT_TRUE(f.present & FIELD_CODE) << c.line;
    EXPECT_EQ(f.code, c.code) << c.line;
    EXPECT_STREQ(f.text, c.text) << c.line;
  }
  EXPECT_FALSE(parse("Plain").present & FIELD_CODE);
}

// Positions index the stored text, whose leading blank is at 0 and whose tildes are already
// removed: in " Save" the v is at 3. For "Quit~" the position is 5, just past the last letter,
// where the terminating zero stands.
TEST(ItemLine, HotKeyIsTheCharacterAfterAnUnescapedTilde) {
  struct Case {
    const char* line;
    char key;  // 0x7F: no hot key found
    int pos;
    const char* text;
  } cases[] = {
      {"~Save file", 'S', 1, " Save file"},
      {"Sa~ve", 'v', 3, " Save"},
      {"~A~B", 'B', 2, " AB"},           // the last "~" wins
      {"`~Tilde", 0x7F, 0, " ~Tilde"},   // escaped: a plain "~"
      {"Quit~", '\0', 5, " Quit"},       // nothing after it
      {"Caf~\xC3\xA9", '\x82', 4, " Caf\x82"},  // UTF-8 é is one cell, 0x82
  };
  for (const Case& c : cases) {
    const ItemFields f = parse(c.line);
    EXPECT_STREQ(f.text, c.text) << c.line;
    if (c.key == 0x7F) {
      // 0x7F is only this table's marker. The parser reports a missing key through the flag and
      // leaves the blank set by clearing.
      EXPECT_FALSE(f.present & FIELD_HOT_KEY) << c.line;
      EXPECT_EQ(f.hot_key, ' ');
      continue;
    }
    // The flag, not the key's value, tells that a tilde was found: "Quit~" has the flag set with
    // key 0.
    EXPECT_TRUE(f.present & FIELD_HOT_KEY) << c.line;
    EXPECT_EQ(f.hot_key, c.key) << c.line;
    EXPECT_EQ(f.hot_key_pos, c.pos) << c.line;
  }
}

TEST(ItemLine, FieldsByTheirSeparators) {
  ItemFields f = parse("~Save file|Writes the file\n");
  EXPECT_EQ(f.hot_key, 'S');
  EXPECT_STREQ(f.text, " Save file");
  EXPECT_EQ(std::string(f.status), padded("Writes the file", 38));

  f = parse("Edit>!help.txt");
  // Both bits are compared, not just tested for non-zero, so losing either one fails. The "!"
  // after ">" sets the direct bit and is not kept in the name.
  EXPECT_EQ(f.present & (FIELD_HELP | FIELD_HELP_DIRECT), FIELD_HELP | FIELD_HELP_DIRECT);
  EXPECT_EQ(f.help_kind, 'I');
  EXPECT_STREQ(f.help_spec, "help.txt");

  f = parse("Edit>file.hlp|first|second<arg");  // later fields replace earlier ones
  EXPECT_EQ(f.help_kind, 'X');
  EXPECT_STREQ(f.help_spec, "arg");
  EXPECT_FALSE(f.present & FIELD_HELP_DIRECT);
  EXPECT_EQ(std::string(f.status), padded("second", 38));

  f = parse("a`|b`>c|10`% off");  // escaped separators and percent
  EXPECT_STREQ(f.text, " a|b>c");
  EXPECT_EQ(std::string(f.status), padded("10% off", 38));

  f = parse("Dangling|");  // a separator at the line's end opens no field
  EXPECT_FALSE(f.present & FIELD_STATUS);

  // Builds "x|" followed by 197 letters s and a terminating zero, so the status text is far longer
  // than the 38 cells kept.
  char long_status[200];
  std::memset(long_status, 's', sizeof long_status);
  std::memcpy(long_status, "x|", 2);
  long_status[sizeof long_status - 1] = '\0';
  f = parse(long_status);
  EXPECT_EQ(std::string(f.status), std::string(38, 's'));
}

TEST(ItemLine, NextItemFieldReportsSeparatorsAndWhetherMoreFollow) {
  const char* line = "a|b>c<d\n";
  std::size_t pos = 0;
  char field[FIELD_SIZE];
  char separator = 0;
  const struct {
    const char* field;
    char separator;
    bool more;
  } expected[] = {{"a", '|', true}, {"b", '>', true}, {"c", '<', true}, {"d", '\n', false}};
  for (const auto& e : expected) {
    // The position is passed by reference and moves past the separator, so each call resumes where
    // the last one stopped. The final field returns false yet still holds valid text, so a caller
    // must use it before leaving its loop.
    EXPECT_EQ(next_item_field(line, pos, field, separator), e.more);
    EXPECT_STREQ(field, e.field);
    EXPECT_EQ(separator, e.separator);
  }
  pos = 0;
  // The field comes back raw, with its backquote. An escaped line end does not close it, so it
  // runs on to the terminating zero, which is reported as the separator.
  EXPECT_FALSE(next_item_field("x`\ny", pos, field, separator));  // an escaped line end
  EXPECT_STREQ(field, "x`\ny");
  EXPECT_EQ(separator, '\0');
}

TEST(Environment, ReferencesInItemsAndTitles) {
  ::setenv("PMT_PROMPT", "$p$g", 1);
  ::setenv("PMT_LONG_NAMX", "long", 1);
  ::unsetenv("PMT_UNDEF");
  ::setenv("PMT_CAFE", "Caf\xC3\xA9", 1);

  char title[TITLE_SIZE];
  // The variable is set in upper case only, so this also shows that a reference may be written in
  // lower case.
  ASSERT_TRUE(expand_title("%pmt_prompt%", title));
  EXPECT_STREQ(title, "$p$g");
  ASSERT_TRUE(expand_title("A%PMT_UNDEF%B", title));
  EXPECT_STREQ(title, "AB");
  ASSERT_TRUE(expand_title("10`% off", title));  // the backquote stays in a title
  EXPECT_STREQ(title, "10`% off");
  // A name over 13 characters is looked up by its first 12 and its last one.
  ASSERT_TRUE(expand_title("[%PMT_LONG_NAME_X%]", title));
  // PMT_LONG_NAME_X has 15 characters: PMT_LONG_NAM plus the final X gives PMT_LONG_NAMX, the name
  // set above.
  EXPECT_STREQ(title, "[long]");
  ASSERT_TRUE(expand_title("%PMT_CAFE%", title));
  EXPECT_STREQ(title, "Caf\x82");

  EXPECT_STREQ(parse("x%PMT_UNDEF%y").text, " xy");
  EXPECT_STREQ(parse("10`% off").text, " 10% off");
  EXPECT_EQ(std::string(parse("x|%PMT_PROMPT%").status), padded("$p$g", 38));
  EXPECT_STREQ(parse("x>%PMT_CAFE%.hlp").help_spec, "Caf\xC3\xA9.hlp");  // a name stays UTF-8
}

// Items are stricter than titles: a name of 13 letters is refused here, while a title accepts a
// longer one. The message quotes only the field at fault, so "ok|%FOO" is reported as "%FOO", and
// a directive is quoted from its value on. A title error quotes nothing.
TEST(Environment, MissingPercentIsADefinitionError) {
  struct Case {
    const char* content;
    const char* message;
  } cases[] = {
      {"1\n1\nT\n%ABCDEFGHIJKLM%\n", "\nPelmora error: Missing % in `%ABCDEFGHIJKL\n%'\n"},
      {"1\n1\nT\n50%\n", "\nPelmora error: Missing % in `50%'\n"},
      {"1\n1\nT\nok|%FOO\n", "\nPelmora error: Missing % in `%FOO'\n"},
      {"1\n1\n50% off\nItem\n", "\nPelmora error: Missing % in menu title\n"},
      {"#Help=%EDITOR\n1\n1\nT\nItem\n", "\nPelmora error: Missing % in `%EDITOR'\n"},
  };
  for (const Case& c : cases) {
    Menu menu;
    init_menu(menu);
    const ReadResult r = read_menu_text(c.content, menu);
    EXPECT_EQ(r.status, READ_DEFINITION_ERROR) << c.content;
    EXPECT_EQ(r.out, c.message) << c.content;
  }
  ItemFields f;
  clear_item_fields(f);
  // Definition errors are printed to standard output, so an empty capture shows that the name
  // passed without a message.
  testing::internal::CaptureStdout();
  EXPECT_TRUE(parse_item_line("%ABCDEFGHIJKL%", f));  // twelve characters are allowed
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(MenuFile, PositionTitleAndSizing) {
  ASSERT_EQ(read("#Clock\n# a comment\n 12\n5\nABCDEFGHIJKLMNOPQRST\nOne\nTwo\n").status, READ_OK);
  EXPECT_EQ(menu.column, 12);
  EXPECT_EQ(menu.line, 5);
  EXPECT_STREQ(menu.title, "ABCDEFGHIJKLMNOPQRST");
  // The length is one more than the 20 characters of the title, while the width below adds 13 to
  // the 20 themselves. Item texts are then padded to that width plus 2, here 35.
  EXPECT_EQ(menu.title_length, 21);
  EXPECT_EQ(menu.text_width, 33);  // title + 13
  EXPECT_EQ(std::string(menu.item_text[1]), padded(" Two", 35));
  EXPECT_EQ(menu.rows, 2);
  EXPECT_STREQ(menu.screen_file, "QXSCREEN.DAT");
  EXPECT_TRUE(menu.options & FLAG_HOT_KEYS);
  EXPECT_TRUE(menu.options & FLAG_CLOCK);

  init_menu(menu);
  const std::string item(40, 'i');
  ASSERT_EQ(read("1\n1\nT\n" + item + "\n").status, READ_OK);
  EXPECT_EQ(menu.text_width, 41);  // the longest item, its leading blank counted

  init_menu(menu);
  ASSERT_EQ(read("1\n1\nCaf\xC3\xA9\n;x\n").status, READ_OK);  // UTF-8 counts cells
  EXPECT_STREQ(menu.title, "Caf\x82");
  EXPECT_EQ(menu.title_length, 5);
  EXPECT_EQ(menu.text_width, 17);
  EXPECT_STREQ(menu.item_text[0], padded(" ;x", 19).c_str());  // ";" matters only in the title

  init_menu(menu);
  ASSERT_EQ(read("1\n1\n;No title\nA\n").status, READ_OK);
  EXPECT_EQ(menu.no_title, 1);
  EXPECT_STREQ(menu.title, "");
  EXPECT_EQ(menu.title_length, 1);
}

// The blank after 12 is enough to split that line: its remainder is taken as an empty title, and
// the intended title becomes the first of two items.
TEST_F(MenuFile, LineNumberLineSpillsIntoTheTitle) {
  ASSERT_EQ(read("10\n12 \nReal title\nOne\n").status, READ_OK);
  EXPECT_EQ(menu.line, 12);
  EXPECT_STREQ(menu.title, "");
  EXPECT_EQ(menu.item_count, 2);
  EXPECT_EQ(std::string(menu.item_text[0]).substr(0, 11), " Real title");
}

// The backquote is dropped but the line still ends there, so "next" is an item of its own. The
// padding of 16 comes from the one-letter title: 1 + 13 + 2.
TEST_F(MenuFile, EscapedLineEndAndMissingLastLineEnd) {
  ASSERT_EQ(read("1\n1\nT\nabc`\nnext\nLast").status, READ_OK);
  EXPECT_EQ(menu.item_count, 3);
  EXPECT_EQ(std::string(menu.item_text[0]), padded(" abc", 16));
  EXPECT_EQ(std::string(menu.item_text[2]), padded(" Last", 16));
}

TEST_F(MenuFile, ItemFieldsLandInTheirSlots) {
  ASSERT_EQ(read("1\n1\nT\nPlain\n!7:~Edit|Edits>!edit.hlp\nRun<!runarg\n").status, READ_OK);
  EXPECT_EQ(menu.hot_key[0], ' ');
  EXPECT_EQ(menu.exit_code[0], 1);
  EXPECT_EQ(std::string(menu.status_text[0]), blanks(38));
  EXPECT_EQ(menu.exit_code[1], 7);
  EXPECT_EQ(menu.hot_key[1], 'E');
  EXPECT_EQ(menu.hot_key_pos[1], 1);
  EXPECT_EQ(std::string(menu.status_text[1]), padded("Edits", 38));
  // The help file slot gets a leading blank that the parsed field does not have, while an external
  // argument is stored as it is.
  EXPECT_STREQ(menu.help_file[1], " edit.hlp");
  EXPECT_EQ(menu.help_direct[1], 1);
  EXPECT_STREQ(menu.help_arg[2], "runarg");
  EXPECT_EQ(menu.help_direct[2], 1);
  EXPECT_STREQ(menu.help_file[2], "");
}

// The flag needs the first item's key to be above 0 as a signed byte. An item without a hot key
// holds a blank, code 32, so a menu with no keys has the flag set, while "~Go" in second place
// cannot set it.
TEST_F(MenuFile, HotKeysFlagDependsOnTheFirstItemsKey) {
  ASSERT_EQ(read("1\n1\nT\nQuit~\n~Go\n").status, READ_OK);
  EXPECT_FALSE(menu.options & FLAG_HOT_KEYS);  // key code 0
  init_menu(menu);
  ASSERT_EQ(read("1\n1\nT\n~\xC3\xA9t\xC3\xA9\n").status, READ_OK);
  EXPECT_FALSE(menu.options & FLAG_HOT_KEYS);  // 0x82 is below 0 as a signed byte
  init_menu(menu);
  ASSERT_EQ(read("1\n1\nT\nA\n").status, READ_OK);
  EXPECT_TRUE(menu.options & FLAG_HOT_KEYS);
}

TEST_F(MenuFile, FileEndingEarlyReadsMissingLinesAsEmpty) {
  const char* contents[] = {"", "7\n", "7\n3\n", "#Clock\n"};
  for (const char* content : contents) {
    init_menu(menu);
    ASSERT_EQ(read(content).status, READ_OK) << content;
    EXPECT_EQ(menu.item_count, 0);
    EXPECT_EQ(menu.rows, 0);
    EXPECT_STREQ(menu.title, "");
    EXPECT_EQ(menu.text_width, 13);
  }
  // This looks at the last text of the loop, "#Clock", which gives no column at all.
  EXPECT_EQ(menu.column, 0);
  init_menu(menu);
  ASSERT_EQ(read("7\n3\n").status, READ_OK);
  EXPECT_EQ(menu.column, 7);
  EXPECT_EQ(menu.line, 3);
}

// The limit itself is accepted; only the 97th item turns the read into an error.
TEST_F(MenuFile, MoreThanMaxItemsIsADefinitionError) {
  std::string content = "1\n1\nT\n";
  for (int i = 0; i < MAX_ITEMS; ++i) content += "Item " + std::to_string(i) + "\n";
  ASSERT_EQ(read(content).status, READ_OK);
  EXPECT_EQ(menu.item_count, MAX_ITEMS);
  EXPECT_EQ(menu.exit_code[95], 96);

  init_menu(menu);
  const ReadResult r = read(content + "One too many\n");
  EXPECT_EQ(r.status, READ_DEFINITION_ERROR);
  EXPECT_EQ(r.out, "\nPelmora error: Too many items (at most 96)\n");
}

// Text beyond a line's limit is not lost but read on as further items: the title's 100 letters
// leave 24 for item 0, and the 200 letters x fill items 1 and 2. With the three lines after them
// that makes six.
TEST_F(MenuFile, OversizedTextsAreCutToTheirFields) {
  ::setenv("PMT_HUGE", std::string(1000, 'h').c_str(), 1);
  const std::string content = repeat("1\n1\n", 100, 't') + "\n" +  // title
                              std::string(200, 'x') + "\n" +                // 127 + 73
                              std::string(100, 'y') + "~k\n" +              // far hot key
                              repeat("s|", 50, 's') + repeat("<", 30, 'a') + "\n" +
                              repeat("h%PMT_HUGE%>", 100, 'f') + "\n";
  ASSERT_EQ(read(content).status, READ_OK);
  EXPECT_EQ(std::string(menu.title), std::string(75, 't'));  // 76 read, the last dropped
  EXPECT_EQ(menu.text_width, MAX_TEXT_WIDTH);
  ASSERT_EQ(menu.item_count, 6);
  EXPECT_EQ(std::string(menu.item_text[0]), padded(repeat(" ", 24, 't'), 75));
  EXPECT_EQ(std::string(menu.item_text[2]), padded(repeat(" ", 73, 'x'), 75));
  for (int i = 0; i < menu.item_count; ++i) EXPECT_EQ(std::strlen(menu.item_text[i]), 75u) << i;
  EXPECT_EQ(menu.hot_key[3], 'k');
  // Uncut, the k would stand at index 101, beyond the 75 characters stored. The key survives, but
  // its position has to stay inside the text.
  EXPECT_LT(menu.hot_key_pos[3], ITEM_TEXT_SIZE - 1);
  EXPECT_EQ(std::string(menu.status_text[4]), std::string(38, 's'));
  EXPECT_EQ(std::string(menu.help_arg[4]), std::string(17, 'a'));
  EXPECT_EQ(std::string(menu.help_file[5]), repeat(" ", 78, 'f'));
}

TEST_F(MenuFile, RowsScreenFileAndSwitchesGivenBeforehand) {
  menu.keep = 1;  // as /Keep leaves it before the file is read
  ASSERT_EQ(read("#Window 3\n#SaveScr=x\n1\n1\nT\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n").status, READ_OK);
  EXPECT_EQ(menu.rows, 3);
  EXPECT_TRUE(menu.options & FLAG_WINDOW);
  EXPECT_STREQ(menu.screen_file, "QXSCREEN.DAT");  // one character is no file name
  EXPECT_EQ(menu.keep, 1);

  init_menu(menu);
  ASSERT_EQ(read("#Window -3\n#SaveScr=my.scr\n1\n1\nT\nA\nB\n").status, READ_OK);
  EXPECT_EQ(menu.rows, 2);  // a negative height counts as none
  EXPECT_STREQ(menu.screen_file, "my.scr");
}

TEST(MenuFilePath, FoundAlongPath) {
  const testing_support::TempDir dir;
  const std::string name = "pelmora-path-test.mnu";
  dir.file(name, "3\n4\nOn the path\nItem\n");
  // Copied into a string because a later setenv may invalidate the pointer that getenv returned.
  const std::string old_path = ::getenv("PATH") ? ::getenv("PATH") : "";
  ::setenv("PATH", ("/nonexistent:" + dir.path()).c_str(), 1);
  Menu menu;
  init_menu(menu);
  const int status = read_menu_file(("@" + name).c_str(), menu);
  ::setenv("PATH", old_path.c_str(), 1);
  // Checked only after PATH is restored: a failing ASSERT leaves the test at once and would pass
  // the changed PATH on to later tests.
  ASSERT_EQ(status, READ_OK);
  EXPECT_STREQ(menu.title, "On the path");
}

}  // namespace

namespace {
// A zero byte ends what is kept of its line; the line feed still ends the line, in item,
// title and directive lines alike.
TEST_F(MenuFile, AZeroByteCutsItsLineButDoesNotJoinItToTheNext) {
  using namespace std::string_literals;
  // The s suffix keeps the text's full length; a plain literal would end at its first zero byte
  // and the rest would never reach the reader.
  ASSERT_EQ(read("5\n3\nT\nA\0X\nB\nC\n"s).status, READ_OK);
  EXPECT_EQ(menu.item_count, 3);
  EXPECT_EQ(std::string(menu.item_text[1], 2), " B");

  init_menu(menu);
  ASSERT_EQ(read("#Clock\0junk\n5\n3\nTi\0tle\nA\nB\n"s).status, READ_OK);
  EXPECT_TRUE(menu.options & FLAG_CLOCK);
  EXPECT_EQ(menu.item_count, 2);
  EXPECT_EQ(std::string(menu.title).find("Ti"), 0u);
  EXPECT_EQ(std::string(menu.title).find("tle"), std::string::npos);
}
}  // namespace
