// DirPick's pure parts: the key table, the click rule, the list step, the thumb rule and
// what a name looks like in its row.
#include <gtest/gtest.h>

#include "dirpick/pick.h"

namespace {

// Packs a key as the character in the high byte and the scan code in the low one. Keys without a
// character pass 0, so F1 is 0x003B, while 'a' with scan code 30 is 0x611E.
uint16_t key_word(uint8_t ch, uint8_t scan) { return static_cast<uint16_t>(ch << 8 | scan); }

// A list at column 10, line 5 with the given number of files: rows on lines 8 to 17 (for
// ten rows), the scroll column at 47, the labels on line 18.
PickList list_of(int files) {
  PickList list;
  // The position goes in as text, the same form the command line gives it in.
  init_pick_list(list, "10", "5");
  // Names run f0, f1, f2 and so on in index order. That is not byte order once f10 follows f9,
  // which does no harm here because the tests go by position and not by name.
  for (int i = 0; i < files; ++i) {
    std::string name = "f";
    name += std::to_string(i);
    add_pick_name(list, name);
  }
  // The counts are filled in by hand, with no folder scanned. The rows must stay at the smaller of
  // the file count and MAX_ROWS: the click and thumb expectations below are worked out from that.
  list.file_count = files;
  list.rows = files < MAX_ROWS ? files : MAX_ROWS;
  return list;
}

// Left, Right and Enter must give a beep of their own, apart from keys such as F2, Del or a
// letter, which are ignored in silence. Space is matched with its character and scan code
// together, Ins by its scan code alone.
TEST(PickKeys, EachKeyGivesItsCommand) {
  struct Case {
    const char* what;
    uint16_t key;
    PickCommand command;
  } cases[] = {
      {"F1", key_word(0, 59), PICK_HELP},        {"F10", key_word(0, 68), PICK_CONTINUE},
      {"Home", key_word(0, 71), PICK_HOME},      {"Up", key_word(0, 72), PICK_UP},
      {"PgUp", key_word(0, 73), PICK_PAGE_UP},   {"Left", key_word(0, 75), PICK_BEEP},
      {"Right", key_word(0, 77), PICK_BEEP},     {"End", key_word(0, 79), PICK_END},
      {"Down", key_word(0, 80), PICK_DOWN},      {"PgDn", key_word(0, 81), PICK_PAGE_DOWN},
      {"Ins", key_word(0, 82), PICK_TOGGLE},     {"Enter", key_word(13, 28), PICK_BEEP},
      {"Esc", key_word(27, 1), PICK_ABORT},      {"F2", key_word(0, 60), PICK_NOTHING},
      {"Del", key_word(0, 83), PICK_NOTHING},    {"a", key_word('a', 30), PICK_NOTHING},
      {"Space", key_word(' ', 57), PICK_TOGGLE},
  };
  for (const Case& c : cases) EXPECT_EQ(map_pick_key(c.key), c.command) << c.what;
}

TEST(PickClicks, LabelsScrollColumnRowsAndEverythingElse) {
  const PickList list = list_of(25);
  struct Case {
    const char* what;
    int32_t current, top;
    int col, line;
    PickCommand command;
    // True when the button has to be let go before the next action. Were it true for the arrows,
    // holding one down would step just once.
    bool wait;
    int32_t current_after;
  } cases[] = {
      {"Help label, first cell", 0, 0, 14, 18, PICK_HELP, true, 0},
      {"Help label, last cell", 0, 0, 22, 18, PICK_HELP, true, 0},
      {"border between Help and Cont", 0, 0, 23, 18, PICK_NOTHING, true, 0},
      {"Cont label, first cell", 0, 0, 24, 18, PICK_CONTINUE, true, 0},
      {"Cont label, last cell", 0, 0, 33, 18, PICK_CONTINUE, true, 0},
      {"border between Cont and Abort", 0, 0, 34, 18, PICK_NOTHING, true, 0},
      {"Abort label, first cell", 0, 0, 35, 18, PICK_ABORT, true, 0},
      {"Abort label, last cell", 0, 0, 45, 18, PICK_ABORT, true, 0},
      {"bottom border after the labels", 0, 0, 46, 18, PICK_NOTHING, true, 0},
      {"bottom-left corner", 0, 0, 12, 18, PICK_NOTHING, true, 0},
      {"top border", 0, 0, 20, 6, PICK_NOTHING, true, 0},
      {"left border", 0, 0, 12, 9, PICK_NOTHING, true, 0},
      {"outside, right of the scroll column", 0, 0, 48, 9, PICK_NOTHING, true, 0},
      {"up arrow: no wait, a held button repeats", 4, 0, 47, 7, PICK_UP, false, 4},
      {"down arrow", 4, 0, 47, 17, PICK_DOWN, false, 4},
      // 25 files on 8 track steps: 3 files a step, so the thumb is at 3 + current / 3.
      {"the thumb's line by the page rule", 0, 0, 47, 8, PICK_NOTHING, false, 0},
      {"track below the thumb", 0, 0, 47, 9, PICK_PAGE_DOWN, true, 0},
      {"track above the thumb", 24, 15, 47, 15, PICK_PAGE_UP, true, 24},
      {"the last file's thumb line", 24, 15, 47, 16, PICK_NOTHING, false, 24},
      {"empty line under the title", 3, 0, 20, 7, PICK_NOTHING, false, 3},
      {"the current row toggles", 3, 0, 20, 11, PICK_TOGGLE, true, 3},
      {"another row moves the bar", 3, 0, 13, 9, PICK_MOVED, true, 1},
      {"a row of a scrolled page", 20, 15, 46, 17, PICK_MOVED, true, 24},
  };
  for (const Case& c : cases) {
    // The click rule takes the current index by reference and changes it when another row is hit,
    // so each case works on its own copy.
    int32_t current = c.current;
    const PickClick click = map_pick_click(list, current, c.top, c.col, c.line);
    EXPECT_EQ(click.command, c.command) << c.what;
    EXPECT_EQ(click.wait_release, c.wait) << c.what;
    EXPECT_EQ(current, c.current_after) << c.what;
  }
}

TEST(PickClicks, ShortListsAnswerTheScrollColumnWithoutABar) {
  // Ten files: no bar is drawn, yet the column's ends still step.
  const PickList ten = list_of(10);
  int32_t current = 5;
  EXPECT_EQ(map_pick_click(ten, current, 0, 47, 7).command, PICK_UP);
  EXPECT_EQ(map_pick_click(ten, current, 0, 47, 17).command, PICK_DOWN);
  // Two files leave nothing to divide the track by: a press between the arrows does
  // nothing. One file has no line between them at all.
  const PickList two = list_of(2);
  for (int line = 7; line <= 9; ++line) {
    // Set again on each pass, so that a click which wrongly moved the bar could not spoil the next
    // line's check.
    current = 1;
    const PickCommand expected = line == 7 ? PICK_UP : line == 9 ? PICK_DOWN : PICK_NOTHING;
    EXPECT_EQ(map_pick_click(two, current, 0, 47, line).command, expected) << line;
    EXPECT_EQ(current, 1);
  }
  const PickList one = list_of(1);
  current = 0;
  EXPECT_EQ(map_pick_click(one, current, 0, 47, 8).command, PICK_DOWN);
  EXPECT_EQ(map_pick_click(one, current, 0, 20, 8).command, PICK_TOGGLE);
}

// A move that cannot go anywhere beeps and leaves the view as it was. Paging first goes to the
// edge of the page shown, and turns the page only from there: from 12 on page 10 to 19, PgDn gives
// 19, and the next one would reach 29 but stops at 24 with top 15. The 100,000 file cases need
// indexes beyond 16 bits.
TEST(PickStep, MovesPagesEndsAndBeeps) {
  struct Case {
    const char* what;
    int32_t files;
    // The values are current, top and bottom, all counted from 0, with both ends of the page
    // included: {24, 15, 24} is the last file on a page of ten.
    ListView before;
    PickCommand command;
    bool beep;
    ListView after;
  } cases[] = {
      {"Up on the first file", 25, {0, 0, 9}, PICK_UP, true, {0, 0, 9}},
      {"Down on the last file", 25, {24, 15, 24}, PICK_DOWN, true, {24, 15, 24}},
      {"Home on the first file", 25, {0, 0, 9}, PICK_HOME, true, {0, 0, 9}},
      {"End on the last file", 25, {24, 15, 24}, PICK_END, true, {24, 15, 24}},
      {"PgUp on the first file", 25, {0, 0, 9}, PICK_PAGE_UP, true, {0, 0, 9}},
      {"PgDn on the last file", 25, {24, 15, 24}, PICK_PAGE_DOWN, true, {24, 15, 24}},
      {"Down below the page scrolls one line", 25, {9, 0, 9}, PICK_DOWN, false, {10, 1, 10}},
      {"Up above the page scrolls one line", 25, {5, 5, 14}, PICK_UP, false, {4, 4, 13}},
      {"PgDn goes to the page's last row", 25, {12, 10, 19}, PICK_PAGE_DOWN, false, {19, 10, 19}},
      {"the next PgDn stops at the end", 25, {19, 10, 19}, PICK_PAGE_DOWN, false, {24, 15, 24}},
      {"PgDn turns a whole page", 25, {9, 0, 9}, PICK_PAGE_DOWN, false, {19, 10, 19}},
      {"PgUp goes to the page's first row", 25, {17, 15, 24}, PICK_PAGE_UP, false, {15, 15, 24}},
      {"the next PgUp turns a whole page", 25, {15, 15, 24}, PICK_PAGE_UP, false, {5, 5, 14}},
      {"and the next stops at the start", 25, {5, 5, 14}, PICK_PAGE_UP, false, {0, 0, 9}},
      {"Home", 25, {17, 15, 24}, PICK_HOME, false, {0, 0, 9}},
      {"End", 25, {3, 0, 9}, PICK_END, false, {24, 15, 24}},
      {"End in a short list", 4, {1, 0, 3}, PICK_END, false, {3, 0, 3}},
      {"PgDn in a short list", 4, {1, 0, 3}, PICK_PAGE_DOWN, false, {3, 0, 3}},
      {"End in 100,000 files", 100000, {0, 0, 9}, PICK_END, false, {99999, 99990, 99999}},
      {"PgDn at 99,990", 100000, {99989, 99980, 99989}, PICK_PAGE_DOWN, false,
       {99999, 99990, 99999}},
  };
  for (const Case& c : cases) {
    ListView view = c.before;
    const int rows = c.files < MAX_ROWS ? c.files : MAX_ROWS;
    // The view is changed in place, and the return value says whether to beep.
    EXPECT_EQ(move_selection(c.command, c.files, rows, view), c.beep) << c.what;
    EXPECT_EQ(view.current, c.after.current) << c.what;
    EXPECT_EQ(view.top, c.after.top) << c.what;
    EXPECT_EQ(view.bottom, c.after.bottom) << c.what;
  }
}

TEST(PickThumb, RunsOverTheTrackAndReachesTheEndOnlyOnTheLastFile) {
  struct Case {
    int files;
    int32_t index;
    int line;
  } cases[] = {
      {25, 0, 3},      {25, 2, 3},        {25, 3, 4},        {25, 23, 10},     {25, 24, 11},
      {11, 9, 10},     {11, 10, 11},      {96, 32, 6},       {100000, 0, 3},   {100000, 50000, 7},
      {100000, 99998, 10}, {100000, 99999, 11},
  };
  for (const Case& c : cases) {
    const PickList list = list_of(c.files);
    EXPECT_EQ(thumb_line(list, c.index), c.line) << c.files << " files, index " << c.index;
  }
}

// A row is 34 cells: a blank, a field of 32 and a blank. The literals are broken before the letter
// e because a hex escape would otherwise take it as one more digit.
TEST(PickRows, NamesFillTheFieldAndLongOnesShowTheirCut) {
  EXPECT_EQ(row_text("a.txt"), " a.txt" + std::string(28, ' '));
  const std::string exact(32, 'x');
  EXPECT_EQ(row_text(exact), " " + exact + " ");
  // 33 characters do not fit, so 31 are kept and the mark takes the last cell of the field.
  EXPECT_EQ(row_text(exact + "y"), " " + std::string(31, 'x') + "\xAF ");
  // Cells, not bytes: each character of UTF-8 takes one cell in code page 437.
  EXPECT_EQ(row_text("Gr\xC3\xBC\xC3\x9F" "e"), " Gr\x81\xE1" "e" + std::string(28, ' '));
  // A byte that is not UTF-8 is shown as the code page 437 character it is.
  EXPECT_EQ(row_text("a\xFF"), " a\xFF" + std::string(31, ' '));
}

// The selection file holds one name to a line, so a name with a line break would read back as two.
// Blanks, quotes and bytes that are not UTF-8 do not break a line and are accepted; DEL is refused
// along with the control characters below the blank.
TEST(PickNames, NamesThatCannotStandOnOneLineAreNotListed) {
  EXPECT_TRUE(listable_name("with blanks and 'quotes\""));
  EXPECT_TRUE(listable_name("\xFF\xFE not UTF-8"));
  EXPECT_FALSE(listable_name("new\nline"));
  EXPECT_FALSE(listable_name("carriage\rreturn"));
  EXPECT_FALSE(listable_name("tab\there"));
  EXPECT_FALSE(listable_name("del\x7F"));
}

TEST(PickMessages, AMessageTooLongForTheScreenIsCutWithAMark) {
  EXPECT_EQ(error_box_text("No files have been selected."), "No files have been selected.");
  // 65 characters are the most a box from column 8 shows within 80 columns.
  const std::string fits(32, 'p');
  const std::string whole = not_found_message(fits.c_str());
  // Stops the test if the wording changes, since the lengths rest on it: 25 characters before the
  // pattern, 32 of pattern and 8 after make exactly 65.
  ASSERT_EQ(whole, "No files of description [" + fits + "] found.");
  EXPECT_EQ(error_box_text(whole), whole);
  const std::string longer = not_found_message((fits + "q").c_str());
  // One character more makes 66, so the first 64 are kept and the mark is the 65th.
  EXPECT_EQ(error_box_text(longer), longer.substr(0, 64) + "\xAF");
}

}  // namespace
