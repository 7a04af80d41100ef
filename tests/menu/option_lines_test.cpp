// Directive lines and switch texts as Pelmora has always taken them: every name in the
// case and form a user may write, without its value, cut short, buried in other text, and
// lines that hold two names. Each is applied to a fresh menu and the outcome is every
// field it can change.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "menu_fixture.h"

namespace {

// Renders text as a quoted, one-line literal with line feeds, tabs, quotes, backslashes and bytes
// outside printable ASCII escaped. The expected strings in the tables are written in this form, so
// a value that kept its line feed can be told from one that did not, and a changed escape here
// means changing the tables too.
std::string shown(const char* text) {
  std::string out = "\"";
  for (const char* p = text; *p != '\0'; ++p) {
    // Without the cast a byte such as 0xC3 would be negative where char is signed, and the octal
    // format would print a sign-extended number instead of \303.
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '"' || c == '\\') {
      out += std::string("\\") + *p;
    } else if (c < 0x20 || c > 0x7E) {
      // Three digits are always written, so a digit that follows in the text cannot be read as
      // part of the escape. The backslash, the digits and the terminator take five of the eight
      // bytes.
      char octal[8];
      std::snprintf(octal, sizeof octal, "\\%03o", c);
      out += octal;
    } else {
      out += *p;
    }
  }
  return out + "\"";
}

// The fields that differ from a fresh menu, "-" when none do; "other" when anything a
// directive has no business with changed as well.
std::string outcome(const char* line) {
  // Both menus must start out byte for byte equal, since the last check compares the whole
  // objects. That relies on init_menu giving two uninitialised objects the same bytes, text past
  // the terminators and padding included.
  Menu fresh, menu;
  init_menu(fresh);
  init_menu(menu);
  // Only apply_directive runs under the capture, and the flush comes before the text is fetched,
  // so buffered output is counted with the line that caused it.
  testing::internal::CaptureStdout();
  const bool ok = apply_directive(menu, line);
  std::fflush(stdout);
  const std::string out = testing::internal::GetCapturedStdout();

  // Each piece added to r ends in exactly one blank, which the final pop_back relies on. A refused
  // line still has its fields compared, so "error" can be followed by changes.
  std::string r = ok ? "" : "error ";
  char buffer[64];
  // Reports a changed field and then puts the fresh value back. Once all known fields have been
  // through this, any difference still left was made somewhere a directive should not write. A new
  // directive field therefore needs its own call here, or it shows up as "other".
  auto number = [&](const char* name, int16_t Menu::*field) {
    if (menu.*field == fresh.*field) return;
    std::snprintf(buffer, sizeof buffer, "%s=%d ", name, menu.*field);
    r += buffer;
    menu.*field = fresh.*field;
  };
  // The size is passed because a char pointer no longer knows the length of its array. The whole
  // array is restored, not just the string, since bytes left behind the terminator would otherwise
  // count as "other". When the strings are equal nothing is restored, so a stray write past the
  // terminator is still noticed.
  auto text = [&](const char* name, char* field, const char* was, std::size_t size) {
    if (std::strcmp(field, was) == 0) return;
    r += std::string(name) + "=" + shown(field) + " ";
    std::memcpy(field, was, size);
  };
  // Options are handled apart from the numbers and printed as two hex digits, which keeps the
  // single flag bits readable.
  if (menu.options != fresh.options) {
    std::snprintf(buffer, sizeof buffer, "options=%02x ", unsigned(menu.options));
    r += buffer;
    menu.options = fresh.options;
  }
  // The order of these calls fixes the order of the words in the expected strings: options come
  // first, then the numbers, then the texts, whatever order the line itself had.
  number("rows", &Menu::rows);
  number("exit_line", &Menu::exit_line);
  number("alt_x_code", &Menu::alt_x_code);
  text("backdrop", menu.backdrop_text, fresh.backdrop_text, sizeof menu.backdrop_text);
  text("help", menu.help_program, fresh.help_program, sizeof menu.help_program);
  text("screen", menu.screen_file, fresh.screen_file, sizeof menu.screen_file);
  if (std::memcmp(&menu, &fresh, sizeof menu) != 0) r += "other ";
  if (!out.empty()) r += "out=" + shown(out.c_str()) + " ";
  // An empty result has to return here, because pop_back on an empty string is undefined.
  if (r.empty()) return "-";
  r.pop_back();
  return r;
}

// One row of either table: the text to apply and the exact string that outcome or switch_outcome
// must return for it.
struct Line {
  const char* line;
  const char* outcome;
};

// PMT_VIEWER is /usr/bin/view and PMT_UNSET is not defined.
const Line kLines[] = {
    // Comments and lines without a name.
    {"#", "-"},
    {"#\n", "-"},
    {"# Window 3\n", "-"},
    {"# Clock\n", "-"},
    {"#\tClock\n", "options=01"},
    {"##Clock\n", "options=01"},
    {"#Nothing known\n", "-"},
    {"#Cl ock\n", "-"},
    {"#Cl\303\266ck\n", "-"},
    // Every name as the usage text writes it.
    {"#Window 12\n", "options=04 rows=12"},
    {"#BackDrop \"Hello there\"\n", "options=02 backdrop=\"Hello there\""},
    {"#Help=viewer\n", "options=20 help=\"viewer\""},
    {"#SaveScr=menu.scr\n", "screen=\"menu.scr\""},
    {"#StatusBar\n", "options=10"},
    {"#Clock\n", "options=01"},
    {"#ExitY 3\n", "exit_line=3"},
    {"#AltX=7\n", "alt_x_code=7"},
    // Lower case.
    {"#window 12\n", "options=04 rows=12"},
    {"#backdrop 'lo'\n", "options=02 backdrop=\"lo\""},
    {"#help=viewer\n", "options=20 help=\"viewer\""},
    {"#savescr=menu.scr\n", "screen=\"menu.scr\""},
    {"#statusbar\n", "options=10"},
    {"#clock\n", "options=01"},
    {"#exity 3\n", "exit_line=3"},
    {"#altx=7\n", "alt_x_code=7"},
    // Upper case and mixed.
    {"#WINDOW 4\n", "options=04 rows=4"},
    {"#BACKDROP |UP|\n", "options=02 backdrop=\"UP\""},
    {"#HELP=VIEW\n", "options=20 help=\"VIEW\""},
    {"#SAVESCR=UP.SCR\n", "screen=\"UP.SCR\""},
    {"#STATUSBAR\n", "options=10"},
    {"#CLOCK\n", "options=01"},
    {"#EXITY 9\n", "exit_line=9"},
    {"#ALTX=9\n", "alt_x_code=9"},
    {"#wInDoW 6\n", "options=04 rows=6"},
    {"#cLoCk\n", "options=01"},
    {"#StAtUsBaR\n", "options=10"},
    // Without a value, and without the line feed.
    {"#Window\n", "options=04"},
    {"#BackDrop\n", "options=02"},
    {"#BackDrop \n", "options=02"},
    {"#Help=\n", "-"},
    {"#Help=ab\n", "-"},
    {"#Help=abc\n", "options=20 help=\"abc\""},
    {"#SaveScr=\n", "-"},
    {"#SaveScr=x\n", "screen=\"x\""},
    {"#ExitY\n", "exit_line=0"},
    {"#AltX=\n", "-"},
    {"#Clock", "options=01"},
    {"#Window 3", "options=04 rows=3"},
    {"#ExitY 7", "exit_line=7"},
    {"#AltX=12", "alt_x_code=12"},
    {"#Help=view", "options=20 help=\"view\""},
    {"#SaveScr=s.scr", "screen=\"s.scr\""},
    {"#BackDrop \"x\"", "options=02 backdrop=\"x\""},
    // Cut short or written otherwise: the name must be there whole, "="
    // included.
    {"#Win 3\n", "-"},
    {"#Wind0w 3\n", "-"},
    {"#Back \"x\"\n", "-"},
    {"#Drop \"x\"\n", "-"},
    {"#Help viewer\n", "-"},
    {"#Help:viewer\n", "-"},
    {"#SaveScr viewer\n", "-"},
    {"#SaveScreen=s.scr\n", "-"},
    {"#Status\n", "-"},
    {"#Bar\n", "-"},
    {"#Status Bar\n", "-"},
    {"#Clk\n", "-"},
    {"#Exit 3\n", "-"},
    {"#Exit Y 3\n", "-"},
    {"#AltX 5\n", "-"},
    {"#Alt=5\n", "-"},
    {"#Alt X=5\n", "-"},
    // Values at their fixed columns, whatever stands there.
    {"#Window  7\n", "options=04 rows=7"},
    {"#Window 123\n", "options=04 rows=12"},
    {"#Window=5\n", "options=04 rows=5"},
    {"#Window 3 rows\n", "options=04 rows=3"},
    {"#Window 0\n", "options=04"},
    {"#Window -3\n", "options=04 rows=-3"},
    {"#Window x\n", "options=04"},
    {"#Window 1/\n", "options=04 rows=1"},
    {"#Windows 4\n", "options=04 rows=4"},
    {"#ExitY  4\n", "exit_line=4"},
    {"#ExitY=4\n", "exit_line=4"},
    {"#ExitY 0\n", "exit_line=0"},
    {"#ExitY -1\n", "exit_line=-1"},
    {"#ExitY 123\n", "exit_line=12"},
    {"#AltX= 5\n", "alt_x_code=5"},
    {"#AltX=-5\n", "alt_x_code=-5"},
    {"#AltX=2100\n", "alt_x_code=210"},
    {"#AltX=255\n", "alt_x_code=255"},
    {"#AltX=+12\n", "alt_x_code=12"},
    {"#altx=3\n", "alt_x_code=3"},
    {"#BackDrop ''Runs''\n", "options=02 backdrop=\"Runs\""},
    {"#BackDrop 'Open\n", "options=02 backdrop=\"Open\\n\""},
    {"#BackDrop  \"two\"\n", "options=02 backdrop=\"\\\"two\\\"\\n\""},
    {"#BackDrop\"x\"\n", "options=02 backdrop=\"\\\"\\n\""},
    {"#BackDrop xAx\n", "options=02 backdrop=\"A\""},
    {"#BackDrop \"\"\n", "options=02 backdrop=\"\\n\""},
    {"#Help=  spaced  \n", "options=20 help=\"  spaced  \""},
    {"#Help=%PMT_VIEWER%\n", "options=20 help=\"/usr/bin/view\""},
    {"#Help=%PMT_UNSET%\n", "-"},
    {"#Help=%unclosed\n", "error out=\"\\nPelmora error: Missing % in `%unclosed'\\n\""},
    {"#Help=a`%b\n", "options=20 help=\"a%b\""},
    {"#SaveScr=%PMT_VIEWER%\n", "screen=\"/usr/bin/view\""},
    {"#SaveScr=%PMT_UNSET%\n", "-"},
    {"#SaveScr=%unclosed\n", "error out=\"\\nPelmora error: Missing % in `%unclosed'\\n\""},
    {"#Help=a\nb\n", "-"},
    // The name anywhere in the line, after other text; the "#" itself is never
    // upper-cased.
    {"#Clock please\n", "options=01"},
    {"#Show the clock\n", "options=01"},
    {"#This menu shows the clock\n", "options=01"},
    {"#StatusBar on\n", "options=10"},
    {"#My Window 3\n", "options=04"},
    {"#xxWindow 33\n", "options=04"},
    {"#NoClock\n", "options=01"},
    {"#ALTX=ALTX=\n", "-"},
    {"Clock\n", "options=01"},
    {"clock\n", "-"},
    {"Window 3\n", "options=04"},
    {"window 3\n", "-"},
    // Two names in one line: the one looked for first wins.
    {"#BackDrop \"My Window\"\n", "options=04"},
    {"#HelpWindow\n", "options=04"},
    {"#Help=window.exe\n", "options=04"},
    {"#Help=backdrop.exe\n", "options=02 backdrop=\"rop.exe\\n\""},
    {"#Help=savescr=x\n", "options=20 help=\"savescr=x\""},
    {"#SaveScr=help=x\n", "options=20 help=\"cr=help=x\""},
    {"#SaveScr=clock.scr\n", "screen=\"clock.scr\""},
    {"#StatusBar Clock\n", "options=10"},
    {"#Clock StatusBar\n", "options=10"},
    {"#ExitY 3 Clock\n", "options=01"},
    {"#AltX=5 ExitY\n", "exit_line=0"},
    {"#Clock AltX=5\n", "options=01"},
    {"#Window BackDrop\n", "options=04"},
    {"#StatusBar Window 3\n", "options=04"},
    {"#BackDrop \"Clock\"\n", "options=02 backdrop=\"Clock\""},
    {"#Help=statusbar\n", "options=20 help=\"statusbar\""},
    {"#ExitY 2 AltX=4\n", "exit_line=2"},
    {"#AltX=4 StatusBar\n", "options=10"},
    {"#SaveScr=exity\n", "screen=\"exity\""},
    {"#BackDrop 'Help=x'\n", "options=02 backdrop=\"Help=x\""},
    {"#Help=x SaveScr=y\n", "options=20 help=\"x SaveScr=y\""},
    {"#Window Help=abc\n", "options=04"},
};

// The rows pin values to fixed columns while names may stand anywhere. "#Window 12" has its number
// in the two characters at index 8, but in "#My Window 3" those are "ow", so the flag is set and
// rows stays 0. In "#Help=backdrop.exe" BackDrop wins over Help=, the "d" at index 10 serves as
// the opening quote, and the text is "rop.exe" with its line feed because no second "d" closes it.
// Changing the order in which names are looked for breaks the rows with two names.
TEST(DirectiveLines, EachLineChangesWhatItAlwaysHas) {
  ::setenv("PMT_VIEWER", "/usr/bin/view", 1);
  ::unsetenv("PMT_UNSET");
  // Every row starts from a fresh menu, so rows can be added or moved freely. The failure message
  // goes through shown because the lines hold line feeds and non-ASCII bytes.
  for (const Line& l : kLines) EXPECT_EQ(outcome(l.line), l.outcome) << shown(l.line);
}

// The switch fields that differ from a fresh menu, "-" when none do.
std::string switch_outcome(const char* text) {
  // Works like outcome, but standard output is not captured and there is no error word, so "-"
  // here says only that the menu is unchanged.
  Menu fresh, menu;
  init_menu(fresh);
  init_menu(menu);
  apply_switch(menu, text);
  std::string r;
  char buffer[64];
  // The member type is left to deduction so that one lambda serves fields of different types, and
  // the cast to int makes each of them fit the %d format.
  auto field = [&](const char* name, auto Menu::*member) {
    if (menu.*member == fresh.*member) return;
    std::snprintf(buffer, sizeof buffer, "%s=%d ", name, int(menu.*member));
    r += buffer;
    menu.*member = fresh.*member;
  };
  if (menu.options != fresh.options) {
    std::snprintf(buffer, sizeof buffer, "options=%02x ", unsigned(menu.options));
    r += buffer;
    menu.options = fresh.options;
  }
  // As with directives, the calls set the word order: "+NoWait" is expected as first_item before
  // no_wait.
  field("keep", &Menu::keep);
  field("no_redraw", &Menu::no_redraw);
  field("no_bar", &Menu::no_bar);
  // The switch counts from 1 and the field from 0, so "+3" gives 2 and "+1" equals the default and
  // reports nothing. A "+" without a number counts as 0 and gives -1. "+70000" wraps in 16 bits:
  // 69999 - 65536 = 4463.
  field("first_item", &Menu::first_item);
  field("no_wait", &Menu::no_wait);
  field("message", &Menu::message);
  field("last_item", &Menu::last_item);
  field("beep", &Menu::beep);
  if (std::memcmp(&menu, &fresh, sizeof menu) != 0) r += "other ";
  if (r.empty()) return "-";
  r.pop_back();
  return r;
}

// Switch texts as collect_switches hands them on, without their "/".
const Line kSwitches[] = {
    {"Keep", "keep=1"},
    {"keep", "keep=1"},
    {"KEEP", "keep=1"},
    {"Kee", "-"},
    {"NoRedraw", "no_redraw=1"},
    {"noredraw", "no_redraw=1"},
    {"NoRedrawX", "no_redraw=1"},
    {"Redraw", "-"},
    {"NoBar", "no_bar=1"},
    {"nobar", "no_bar=1"},
    {"Bar", "-"},
    {"+3", "first_item=2"},
    {"+1", "-"},
    {"+", "first_item=-1"},
    {"+0", "first_item=-1"},
    {"+-2", "first_item=-3"},
    {"+x", "first_item=-1"},
    {"X+5", "first_item=4"},
    {"+70000", "first_item=4463"},
    {"+NoWait", "first_item=-1 no_wait=1"},
    {"NBEEP+", "first_item=-1 beep=1"},
    {"BEEP+", "first_item=-1"},
    {"5+", "first_item=-1"},
    {"NoWait", "no_wait=1"},
    {"nowait", "no_wait=1"},
    {"Wait", "-"},
    {"Message", "message=1"},
    {"message", "message=1"},
    {"Msg", "-"},
    {"LastItem", "last_item=1"},
    {"lastitem", "last_item=1"},
    {"Last", "-"},
    {"Beep", "beep=1"},
    {"beep", "beep=1"},
    {"GetScr", "options=80"},
    {"getscr", "options=80"},
    {"SaveScr", "options=40"},
    {"savescr", "options=40"},
    {"Save", "-"},
    {"NoBarBeep", "no_bar=1 beep=1"},
    {"KeepNoBarNoWaitMessageLastItemBeepGetScrSaveScrNoRedraw",
     "options=c0 keep=1 no_redraw=1 no_bar=1 no_wait=1 message=1 last_item=1 beep=1"},
    {"+2Keep", "keep=1 first_item=1"},
    {"+2Beep", "first_item=1 beep=1"},
    {"xKeep", "keep=1"},
    {"Unknown", "-"},
    {"", "-"},
    {"SaveScr=x", "options=40"},
    {"GetScrSaveScr", "options=c0"},
    {"+Keep", "keep=1 first_item=-1"},
    {"K+EEP", "first_item=-1"},
};

// Unlike a directive line, where one name wins, a switch text may hold several names run together
// and all take effect: "NoBarBeep" sets both fields, and "GetScrSaveScr" joins the bits 80 and 40
// to c0.
TEST(SwitchTexts, EachTextChangesWhatItAlwaysHas) {
  for (const Line& l : kSwitches) EXPECT_EQ(switch_outcome(l.line), l.outcome) << l.line;
}

}  // namespace
