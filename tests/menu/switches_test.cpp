// Directives and switches: loose matching, fixed columns, and the command-line form.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cctype>
#include <string>
#include <vector>

#include "menu/directives.h"
#include "menu_fixture.h"

namespace {

// Starts from init_menu's defaults and applies the lines in order, so later lines build on earlier
// ones. Each line must be accepted, even one that names no directive. A refusal is recorded
// without stopping, and the menu still comes back for the caller's checks.
Menu directed(std::initializer_list<const char*> lines) {
  Menu menu;
  init_menu(menu);
  for (const char* line : lines) EXPECT_TRUE(apply_directive(menu, line)) << line;
  return menu;
}

TEST(Directive, NamesAreFoundAnywhereInTheOrderOfTheTable) {
  // The blank after "#" makes the line a comment; the next line holds the same word without that
  // blank and sets the flag.
  EXPECT_EQ(directed({"# Clock in a comment\n"}).options, 0);
  EXPECT_EQ(directed({"#This menu shows the clock\n"}).options, FLAG_CLOCK);
  // The flag is set, not toggled: a second "#clock" leaves it on.
  EXPECT_EQ(directed({"#Clock\n", "#clock\n"}).options, FLAG_CLOCK);
  EXPECT_EQ(directed({"#StatusBar\n"}).options, FLAG_STATUS_BAR);
  EXPECT_EQ(directed({"#Nothing known\n", "#\n", "#"}).options, 0);

  // WINDOW is looked for before BACKDROP: the text is never read.
  const Menu m = directed({"#BackDrop \"My Window\"\n"});
  EXPECT_EQ(m.options, FLAG_WINDOW);
  EXPECT_STREQ(m.backdrop_text, " ");
  // WINDOW reads its number from fixed columns, which here hold the "p" of BackDrop and a blank,
  // so no digits give 0 rows.
  EXPECT_EQ(m.rows, 0);
}

// Turns a failed lookup into the text "none", so the tests compare strings and never read a name
// through null.
std::string name_of(const char* line) {
  const Directive* directive = find_directive(line);
  return directive == nullptr ? "none" : directive->name;
}

// The pieces one after another.
std::string joined(std::initializer_list<std::string> pieces) {
  std::string text;
  for (const std::string& piece : pieces) text += piece;
  return text;
}

std::string lower(std::string text) {
  // std::tolower is undefined for negative values other than EOF, so a plain char must pass
  // through unsigned char first.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Walks the real table, so a new row is tested without a change here. It fails if a row's name
// contains the name of an earlier row, because the search would stop at that one.
TEST(DirectiveTable, EveryNameReachesItsOwnRowInAnyCase) {
  for (const Directive& row : directive_table()) {
    const std::string name = row.name;
    // The joined string is a temporary that lives to the end of the full expression, long enough
    // for name_of to read its c_str().
    EXPECT_EQ(name_of(joined({"#", name, "\n"}).c_str()), name);
    EXPECT_EQ(name_of(joined({"#", lower(name), " 4\n"}).c_str()), name);
    EXPECT_EQ(name_of(joined({"#x", lower(name)}).c_str()), name);  // anywhere in the line
    EXPECT_EQ(name_of(joined({"# ", name}).c_str()), "none");       // a comment
  }
}

TEST(DirectiveTable, OfTwoNamesInALineTheEarlierRowWinsWhereverItStands) {
  const auto rows = directive_table();
  for (std::size_t first = 0; first < rows.size(); ++first)
    for (std::size_t later = first + 1; later < rows.size(); ++later) {
      // The later row's name is written first, so a search that went by position in the line would
      // give the wrong row.
      const std::string line = joined({"#", lower(rows[later].name), " ", lower(rows[first].name)});
      EXPECT_EQ(name_of(line.c_str()), rows[first].name) << line;
    }

  // Names count as text anywhere in the line, not as whole words: a longer made-up name
  // that holds one is taken for it.
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"#HelpWindow\n", "WINDOW"},          {"#BackDrop \"My Window\"\n", "WINDOW"},
      {"#Help=backdrop.exe\n", "BACKDROP"}, {"#SaveScr=help=x\n", "HELP="},
      {"#Help=savescr=x\n", "HELP="},        {"#Clock StatusBar\n", "STATUSBAR"},
      {"#ExitY 3 Clock\n", "CLOCK"},        {"#AltX=5 ExitY\n", "EXITY"},
      {"#NoClock\n", "CLOCK"},              {"#Help viewer\n", "none"},
      {"#Win 3\n", "none"},                 {"#\n", "none"},
  };
  // "#Help viewer" finds nothing because the "=" is part of the name HELP=.
  for (const auto& c : cases) EXPECT_EQ(name_of(c.line), c.name) << c.line;
}

// The Window number is two characters from index 8, so "123" gives 12 and " 7" gives 7. The AltX
// code is three characters from index 6, so "2100" gives 210. A missing number gives 0.
TEST(Directive, NumbersComeFromFixedColumns) {
  struct Case {
    const char* line;
    // A pointer to member lets one table check different fields of Menu.
    int16_t Menu::*field;
    int value;
  } cases[] = {
      {"#Window 12\n", &Menu::rows, 12},     {"#Window 5\n", &Menu::rows, 5},
      {"#Window  7\n", &Menu::rows, 7},      {"#Window 123\n", &Menu::rows, 12},
      {"#Window\n", &Menu::rows, 0},         {"#ExitY 0\n", &Menu::exit_line, 0},
      {"#ExitY 12\n", &Menu::exit_line, 12}, {"#AltX=255\n", &Menu::alt_x_code, 255},
      {"#AltX=-5\n", &Menu::alt_x_code, -5}, {"#AltX=2\n", &Menu::alt_x_code, 2},
      {"#altx=2100\n", &Menu::alt_x_code, 210},
  };
  for (const Case& c : cases) EXPECT_EQ(directed({c.line}).*c.field, c.value) << c.line;
}

TEST(Directive, BackDropTextBetweenTheDelimiters) {
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"#BackDrop \"Hello there\"\n", "Hello there"},
      {"#BackDrop ''Runs''\n", "Runs"},
      {"#BackDrop 'Open\n", "Open\n"},             // no closing delimiter: to the line's end
      {"#BackDrop \n", " "},                       // nothing after it: unchanged
      {"#BackDrop\n", " "},
      {"#BackDrop \xC2\xB7" "Caf\xC3\xA9\xC2\xB7\n", "Caf\x82"},  // "·" is one cell
  };
  for (const Case& c : cases) {
    const Menu m = directed({c.line});
    EXPECT_STREQ(m.backdrop_text, c.text) << c.line;
    // The flag is set even where the line has no text and the default blank stays.
    EXPECT_EQ(m.options, FLAG_BACKDROP) << c.line;
  }
  const std::string long_line = repeat("#BackDrop \"", 100, 'b') + "\"\n";
  // The text is cut to 75 characters, so the closing delimiter after the 100th "b" plays no part.
  EXPECT_EQ(std::string(directed({long_line.c_str()}).backdrop_text), std::string(75, 'b'));
}

TEST(Directive, HelpAndSaveScrValues) {
  ::setenv("PMT_EDITOR", "/usr/bin/view", 1);
  // A value of just a drive leaves both the flag and the program name unset.
  Menu m = directed({"#Help=C:\n"});
  EXPECT_EQ(m.options, 0);
  EXPECT_STREQ(m.help_program, "");
  // The variable was set as PMT_EDITOR, so the name between the percent signs is matched whatever
  // its case.
  m = directed({"#Help=%pmt_editor%\n"});
  EXPECT_EQ(m.options, FLAG_HELP_PROGRAM);
  EXPECT_STREQ(m.help_program, "/usr/bin/view");
  m = directed({"#SaveScr=screens/menu.scr\n"});
  EXPECT_STREQ(m.screen_file, "screens/menu.scr");
  const std::string long_help = repeat("#Help=", 120, 'p') + "\n";
  m = directed({long_help.c_str()});
  EXPECT_EQ(std::string(m.help_program), std::string(79, 'p'));
}

// Copies the texts out of the local list before it goes away. A false return from collect_switches
// gives an empty result.
std::vector<std::string> switch_texts(std::vector<const char*> args) {
  SwitchList list;
  std::vector<std::string> texts;
  if (collect_switches(static_cast<int>(args.size()), args.data(), list))
    for (int i = 0; i < list.count; ++i) texts.emplace_back(list.text[i]);
  return texts;
}

TEST(Switches, OnlyArgumentsBeginningWithASlash) {
  using V = std::vector<std::string>;
  EXPECT_EQ(switch_texts({"@/home/keeper/x.mnu"}), V{});
  EXPECT_EQ(switch_texts({"@m.mnu", "/Keep", "/Beep"}), (V{"Keep", "Beep"}));
  // A slash inside an argument that begins with another character starts no switch, while in one
  // that begins with a slash it separates switches. Runs of slashes and a trailing one add no
  // empty texts.
  EXPECT_EQ(switch_texts({"@m.mnu/Keep", "Save/Keep", "//NoBar//+2/"}), (V{"NoBar", "+2"}));
  const std::string huge = repeat("/", 300, 'k');
  // The 300-character switch fills the whole string, so "/Beep" after it is lost.
  const V cut = switch_texts({huge.c_str(), "/Beep"});
  ASSERT_EQ(cut.size(), 1u);
  EXPECT_EQ(cut[0].size(), 128u);  // the switch string holds 129 characters
}

Menu switched(std::initializer_list<const char*> texts) {
  Menu menu;
  init_menu(menu);
  for (const char* text : texts) apply_switch(menu, text);
  return menu;
}

TEST(Switches, EachNameIsLookedForInEveryText) {
  Menu m = switched({"keep", "NoRedrawX", "NoBarBeep"});
  // "NoBarBeep" sets two fields at once, which is how three texts add up to 4.
  EXPECT_EQ(m.keep + m.no_redraw + m.no_bar + m.beep, 4);
  EXPECT_EQ(m.no_wait + m.message + m.last_item, 0);
  m = switched({"GetScr", "GetScr", "SaveScr", "Message", "LastItem", "NoWait"});
  EXPECT_EQ(m.options, FLAG_GET_SCREEN | FLAG_SAVE_SCREEN);
  EXPECT_EQ(m.message + m.last_item + m.no_wait, 3);

  struct Case {
    // The number counts from 1 and first_item from 0, so "+3" gives 2 and a bare "+" gives -1.
    // Values wrap at 16 bits: 70000 - 65536 - 1 = 4463.
    const char* text;
    int first_item;
  } plus[] = {{"+3", 2}, {"+1", 0}, {"X+5", 4}, {"+", -1}, {"+70000", 4463}};
  for (const Case& c : plus) EXPECT_EQ(switched({c.text}).first_item, c.first_item) << c.text;
  // The "+" test drops the first character before the later tests see the text.
  EXPECT_EQ(switched({"+NOWAIT"}).no_wait, 1);
  // Without its first character "NBEEP+" still holds BEEP, but "BEEP+" becomes "EEP+" and no
  // longer matches.
  EXPECT_EQ(switched({"NBEEP+"}).beep, 1);
  EXPECT_EQ(switched({"BEEP+"}).beep, 0);
}

// Resets the menu first, so one Menu can serve several reads without keeping switches from the
// last one.
int read_args(std::vector<const char*> args, Menu& menu) {
  init_menu(menu);
  return read_command_line_menu(static_cast<int>(args.size()), args.data(), menu);
}

TEST(CommandLineMenu, ItemsSwitchesAndSizing) {
  Menu m;
  ASSERT_EQ(read_args({"10", "5", "Main", "One", "Two", "/Beep"}, m), READ_OK);
  EXPECT_EQ(m.item_count, 2);
  EXPECT_EQ(m.rows, 2);
  EXPECT_EQ(m.beep, 1);
  EXPECT_EQ(m.column, 10);
  EXPECT_EQ(m.line, 5);
  EXPECT_EQ(m.text_width, 19);  // title + 15
  // Item texts are padded to text_width + 2 cells: " Two" and 17 blanks make 21.
  EXPECT_EQ(std::string(m.item_text[1]), repeat(" Two", 17, ' '));
  EXPECT_STREQ(m.screen_file, "QXSCREEN.DAT");

  ASSERT_EQ(read_args({"10", "5", "Main", "One", "Two", "/Keep", "/Beep"}, m), READ_OK);
  EXPECT_EQ(m.item_count, 2);

  // A switch among the items is applied, shown as an item, and the last item is lost.
  ASSERT_EQ(read_args({"10", "5", "Title", "A", "/Keep", "B"}, m), READ_OK);
  EXPECT_EQ(m.keep, 1);
  // Three arguments follow the title and one is a switch, so the count is 2 and covers "A" and
  // "/Keep".
  EXPECT_EQ(m.item_count, 2);
  EXPECT_EQ(std::string(m.item_text[1]).substr(0, 6), " /Keep");

  ASSERT_EQ(read_args({"1", "2", "ABCDEFGHIJKLMNOPQRST", "a", "b"}, m), READ_OK);
  EXPECT_EQ(m.text_width, 35);

  ASSERT_EQ(read_args({"1", "2", ";", "~Only"}, m), READ_OK);  // four arguments: one item
  EXPECT_EQ(m.item_count, 1);
  EXPECT_EQ(m.no_title, 1);
  EXPECT_STREQ(m.title, ";");
  EXPECT_EQ(m.hot_key[0], 'O');
  // The position counts the leading blank as 0 and leaves out the "~".
  EXPECT_EQ(m.hot_key_pos[0], 1);
  // The width counts the "~" as written.
  EXPECT_EQ(m.text_width, 16);
  EXPECT_TRUE(m.options & FLAG_HOT_KEYS);

  ASSERT_EQ(read_args({"1", "2", "Caf\xC3\xA9", "Cr\xC3\xA8me ~br\xC3\xBBl\xC3\xA9" "e"}, m), READ_OK);
  // Width and position count cells after conversion, not UTF-8 bytes: "Café" is 4 cells, so 4 + 15
  // = 19, and the "b" stands at 7 although "è" took two bytes.
  EXPECT_EQ(m.text_width, 19);
  EXPECT_EQ(m.hot_key_pos[0], 7);
  EXPECT_EQ(m.hot_key[0], 'b');
  EXPECT_EQ(std::string(m.item_text[0]), padded(" Cr\x8Ame br\x96l\x82" "e", 21));
}

TEST(CommandLineMenu, LimitsHold) {
  Menu m;
  const std::string wide(120, 'w');
  ASSERT_EQ(read_args({"1", "1", wide.c_str(), wide.c_str(), "/+99"}, m), READ_OK);
  EXPECT_EQ(std::string(m.title), std::string(75, 'w'));
  EXPECT_EQ(m.text_width, MAX_TEXT_WIDTH);
  EXPECT_EQ(std::string(m.item_text[0]), repeat(" ", 74, 'w'));
  // Reading keeps the start item as given, though the menu has one item; it is not limited to the
  // list here.
  EXPECT_EQ(m.first_item, 98);

  std::vector<const char*> args = {"1", "1", "T"};
  // The "<=" adds one item more than the limit.
  for (int i = 0; i <= MAX_ITEMS; ++i) args.push_back("x");
  testing::internal::CaptureStdout();
  // EXPECT rather than ASSERT, so that a failure still reaches the call below that ends the
  // capture.
  EXPECT_EQ(read_args(args, m), READ_DEFINITION_ERROR);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nPelmora error: Too many items (at most 96)\n");
}

}  // namespace
