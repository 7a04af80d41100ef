// What the menu looks like: photographs of the headless display, cell by cell where the
// layout fixes a character or a colour.
#include <gtest/gtest.h>

#include "pelmora_run.h"

namespace {

using namespace testing_support;

// Attributes of the default colour scheme.
constexpr int WINDOW = 0x70, BAR = 0x31, HOT = 0x74, HOT_ON_BAR = 0x34, SHADOW = 0x08,
              SCROLL = 0x07, CLOSE_MARK = 0x71;

// A menu at column 10, line 5 with a title of 10 characters: text width 25, the window
// over columns 10 to 42 and lines 5 to 12, the frame over columns 12 to 40 and lines 6 to
// 11, the items on lines 8 to 10 from column 13.
const std::vector<std::string> kThree{"10", "5", "Choose one", "~Alpha item", "B~eta", "Gamma"};

TEST(MenuLayout, FrameTitleCloseBoxItemsHotKeysBarAndShadow) {
  const Outcome run = run_menu(kThree, "shot Down shot Enter");
  ASSERT_EQ(run.result.exit_code, 2) << run.result.err;
  ASSERT_EQ(run.shots.size(), 2u);
  const Photo& p = run.shots[0];

  EXPECT_EQ(p.ch(12, 6), 0xC9);
  EXPECT_EQ(p.ch(40, 6), 0xBB);
  EXPECT_EQ(p.ch(12, 11), 0xC8);
  EXPECT_EQ(p.ch(40, 11), 0xBC);
  EXPECT_EQ(p.ch(40, 8), 0xBA);
  EXPECT_TRUE(attrs_are(p, 10, 5, 33, WINDOW));  // the cleared margin

  EXPECT_EQ(p.text(14, 6, 3), "[\376]");
  EXPECT_EQ(p.attr(14, 6), WINDOW);
  EXPECT_EQ(p.attr(15, 6), CLOSE_MARK);
  // (25 - 14 + 6) / 2 = 8: window column 8 is screen column 19.
  EXPECT_EQ(p.text(17, 6, 18), "\315\315\315 Choose one \315\315\315");

  EXPECT_EQ(p.text(13, 7, 27), cells(' ', 27));
  EXPECT_EQ(p.text(13, 8, 27), " Alpha item" + cells(' ', 16));
  EXPECT_EQ(p.text(13, 9, 6), " Beta ");
  EXPECT_TRUE(attrs_are(p, 13, 8, 1, BAR));
  EXPECT_EQ(p.attr(14, 8), HOT_ON_BAR);
  EXPECT_TRUE(attrs_are(p, 15, 8, 25, BAR));
  EXPECT_EQ(p.attr(14, 9), WINDOW);
  EXPECT_EQ(p.attr(15, 9), HOT);
  EXPECT_EQ(p.attr(16, 9), WINDOW);
  EXPECT_EQ(p.attr(14, 10), WINDOW);  // "Gamma" has no hot key: its blank is the key

  EXPECT_TRUE(attrs_are(p, 43, 6, 2, SHADOW));
  EXPECT_TRUE(attrs_are(p, 43, 13, 2, SHADOW));
  EXPECT_TRUE(attrs_are(p, 12, 13, 33, SHADOW));
  EXPECT_EQ(p.attr(11, 13), 0x07);
  EXPECT_EQ(p.attr(45, 8), 0x07);

  // After Down only the two rows changed their colours.
  const Photo& q = run.shots[1];
  EXPECT_TRUE(attrs_are(q, 13, 8, 1, WINDOW));
  EXPECT_EQ(q.attr(14, 8), HOT);
  EXPECT_TRUE(attrs_are(q, 13, 9, 2, BAR));
  EXPECT_EQ(q.attr(15, 9), HOT_ON_BAR);
  EXPECT_TRUE(attrs_are(q, 16, 9, 24, BAR));

  // The screen comes back as it was: blank.
  EXPECT_EQ(run.end.text(1, 5, 80), cells(' ', 80));
  EXPECT_TRUE(attrs_are(run.end, 1, 6, 80, 0x07));
}

// Ten items on four rows at column 10, line 5: title "Pick" gives text width 17, the
// frame's right column 32 holds the scroll bar from line 7 (up arrow) to line 11 (down
// arrow), the track on lines 8 to 10.
const char kTen[] = "#Window 4\n10\n5\nPick\nOne\nTwo\nThree\nFour\nFive\nSix\nSeven\nEight\nNine\nTen\n";

TEST(MenuLayout, ScrollBarAndThumbFollowTheCurrentItem) {
  const Outcome run = run_menu_file(kTen, "shot End shot Up Up shot Esc");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 3u);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.text(32, 7, 1), "\036");
  EXPECT_EQ(p.text(32, 8, 1), "\376");
  EXPECT_EQ(p.text(32, 9, 1), "\260");
  EXPECT_EQ(p.text(32, 10, 1), "\260");
  EXPECT_EQ(p.text(32, 11, 1), "\037");
  EXPECT_TRUE(attrs_are(p, 32, 7, 1, SCROLL));
  EXPECT_TRUE(attrs_are(p, 32, 11, 1, SCROLL));
  EXPECT_EQ(p.ch(32, 6), 0xBB);
  EXPECT_EQ(p.ch(32, 12), 0xBC);

  // End: items 7 to 10 shown, the last item puts the thumb on the last track row.
  const Photo& end = run.shots[1];
  EXPECT_EQ(end.text(13, 8, 6), " Seven");
  EXPECT_EQ(end.text(13, 11, 4), " Ten");
  EXPECT_TRUE(attrs_are(end, 14, 11, 18, BAR));  // 13 holds the blank hot key
  EXPECT_EQ(end.text(32, 8, 1), "\260");
  EXPECT_EQ(end.text(32, 10, 1), "\376");
  // Two up: item 8 (index 7) stays one row higher.
  const Photo& up = run.shots[2];
  EXPECT_EQ(up.text(32, 9, 1), "\376");
  EXPECT_EQ(up.text(32, 10, 1), "\260");
  EXPECT_TRUE(attrs_are(up, 14, 9, 18, BAR));
}

TEST(MenuLayout, AsManyItemsAsRowsHasNoScrollBar) {
  const Outcome run = run_menu_file("#Window 3\n10\n5\nPick\nOne\nTwo\nThree\n", "shot Esc");
  ASSERT_EQ(run.shots.size(), 1u);
  for (int line = 7; line <= 10; ++line) EXPECT_EQ(run.shots[0].ch(32, line), 0xBA) << line;
}

TEST(MenuLayout, NoBarMarksThePointerOnly) {
  const Outcome run = run_menu(
      {"10", "5", "Choose one", "~Alpha item", "B~eta", "Gamma", "/NoBar"}, "shot Down shot Enter");
  ASSERT_EQ(run.result.exit_code, 2);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.ch(13, 8), 0x10);
  EXPECT_EQ(p.attr(13, 8), BAR);
  EXPECT_EQ(p.attr(14, 8), HOT_ON_BAR);
  EXPECT_TRUE(attrs_are(p, 15, 8, 25, WINDOW));
  const Photo& q = run.shots[1];
  EXPECT_EQ(q.ch(13, 8), ' ');
  EXPECT_EQ(q.attr(13, 8), WINDOW);
  EXPECT_EQ(q.attr(14, 8), HOT);
  EXPECT_EQ(q.ch(13, 9), 0x10);
}

TEST(MenuLayout, MessageShowsNoBarYetMovesAndChooses) {
  const Outcome run = run_menu(
      {"10", "5", "Choose one", "~Alpha item", "B~eta", "Gamma", "/Message"}, "shot Down Down shot Enter");
  EXPECT_EQ(run.result.exit_code, 3);
  for (const Photo& p : run.shots) {
    EXPECT_TRUE(attrs_are(p, 15, 8, 25, WINDOW));
    EXPECT_TRUE(attrs_are(p, 15, 10, 25, WINDOW));
  }
}

TEST(KeyBar, FieldsAndStatusTexts) {
  const Outcome run = run_menu_file(
      "#StatusBar\n10\n5\nPick\nOne|The first one\nTwo\n", "shot Down shot Esc");
  ASSERT_EQ(run.shots.size(), 2u);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.text(1, 25, 37), " F1 Help  Alt-C Clock  Alt-X Exit  \263 ");
  EXPECT_TRUE(attrs_are(p, 2, 25, 2, HOT));
  EXPECT_TRUE(attrs_are(p, 5, 25, 4, WINDOW));
  EXPECT_TRUE(attrs_are(p, 11, 25, 5, HOT));
  EXPECT_TRUE(attrs_are(p, 17, 25, 5, WINDOW));
  EXPECT_TRUE(attrs_are(p, 24, 25, 5, HOT));
  EXPECT_TRUE(attrs_are(p, 30, 25, 4, WINDOW));
  EXPECT_TRUE(attrs_are(p, 1, 25, 1, WINDOW));
  EXPECT_TRUE(attrs_are(p, 36, 25, 45, WINDOW));
  EXPECT_EQ(p.text(38, 25, 43), "The first one" + cells(' ', 30));
  EXPECT_EQ(run.shots[1].text(38, 25, 38), cells(' ', 38));
}

// The bottom frame line of a menu at column 10, line 5 with one row is line 9; the clock
// starts at column 13.
std::string clock_line(const std::string& title, const std::string& keys, const char* time,
                       std::vector<Photo>* shots = nullptr) {
  const Outcome run = run_menu_file("#Clock\n10\n5\n" + title + "\nOne\n", keys, {},
                                {{"PELMORA_TIME", time}});
  EXPECT_GE(run.shots.size(), 1u) << run.result.err;
  if (shots != nullptr) *shots = run.shots;
  return run.shots.empty() ? "" : run.shots[0].text(12, 9, 46);
}

TEST(Clock, ThreeStylesByTextWidth) {
  // Title 27 characters: width 40, the long style.
  EXPECT_EQ(clock_line(std::string(27, 'T'), "shot Esc", FIXED_TIME),
            "\310\265 03:07:09  Tuesday, March 05 2024 \306\315\315\315\315\315\315\274" +
                cells(' ', 2));
  // Width 14 to 39: the short style.
  EXPECT_EQ(clock_line("Pick", "shot Esc", FIXED_TIME).substr(0, 21),
            "\310\265 03:07:09 \306" + cells(0xCD, 7) + "\274");
  // Width below 14 (no title): only the frame line, then the bare time on each pass.
  std::vector<Photo> shots;
  clock_line(";", "shot tick:1 Right shot Esc", FIXED_TIME, &shots);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(12, 9, 17), std::string("\310") + cells(0xCD, 15) + "\274");
  EXPECT_EQ(shots[1].text(12, 9, 17), std::string("\310\265 03:07:10") + cells(0xCD, 5) + "\274");
}

TEST(Clock, TicksAndAltCTogglesOffAndOn) {
  std::vector<Photo> shots;
  clock_line("Pick", "tick:3 Right shot Alt-C shot Alt-C shot Esc", FIXED_TIME, &shots);
  ASSERT_EQ(shots.size(), 3u);
  EXPECT_EQ(shots[0].text(13, 9, 12), "\265 03:07:12 \306");
  EXPECT_EQ(shots[1].text(12, 9, 21), std::string("\310") + cells(0xCD, 19) + "\274");
  EXPECT_EQ(shots[2].text(13, 9, 12), "\265 03:07:12 \306");
  EXPECT_TRUE(attrs_are(shots[0], 13, 9, 12, WINDOW));
}

TEST(Clock, SwitchedOffItLeavesTheWholeFrameLine) {
  // A Wednesday in September gives the longest clock, 42 cells: the whole line of a
  // 40-wide menu. Off, the frame line must be whole up to its right corner.
  std::vector<Photo> shots;
  clock_line(std::string(27, 'T'), "shot Alt-C shot Esc", "2024-09-04 09:00:00", &shots);
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0].text(13, 9, 42), "\265 09:00:00  Wednesday, September 04 2024 \306");
  EXPECT_EQ(shots[1].text(12, 9, 44), std::string("\310") + cells(0xCD, 42) + "\274");
}

TEST(Clock, TwelveHourClockAndFourDigitYearsInAnyCentury) {
  const std::string title(27, 'T');
  EXPECT_EQ(clock_line(title, "shot Esc", "2100-01-01 00:00:05").substr(1, 37),
            "\265 12:00:05  Friday, January 01 2100 \306");
  EXPECT_EQ(clock_line(title, "shot Esc", "1999-12-31 23:59:59").substr(1, 38),
            "\265 11:59:59  Friday, December 31 1999 \306");
}

TEST(Backdrop, FillTopLineSymbolAndText) {
  const Outcome run = run_menu_file("#BackDrop \"Backup tools\"\n10\n5\nPick\nOne\n", "shot Esc");
  ASSERT_EQ(run.shots.size(), 1u);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.text(1, 1, 20), " \360 Backup tools" + cells(' ', 5));
  EXPECT_TRUE(attrs_are(p, 1, 1, 80, 0x1F));
  EXPECT_EQ(p.text(1, 2, 80), cells(0xB2, 80));
  EXPECT_TRUE(attrs_are(p, 1, 2, 80, 0x0D));
  EXPECT_EQ(p.text(1, 25, 80), cells(0xB2, 80));
  EXPECT_EQ(p.ch(12, 6), 0xC9);  // the menu over it
  EXPECT_EQ(run.end.text(1, 2, 80), cells(' ', 80));

  const Outcome kept = run_menu_file("#BackDrop \"Backup tools\"\n10\n5\nPick\nOne\n", "shot Esc",
                                 {"/NoRedraw"});
  EXPECT_EQ(kept.shots[0].text(1, 1, 20), cells(' ', 20));
}

// A window the screen holds stays where the menu puts it, beside a key bar or a backdrop
// too: the key bar is written over line 25, the window included, and the shadow falls
// off the screen; the backdrop is drawn under a window on line 1.
TEST(Placement, AWindowThatFitsStaysWhereTheMenuPutsIt) {
  const Outcome bar = run_menu_file("#StatusBar\n10\n18\nBottom\nA\nB\nC\n", "shot Esc");
  ASSERT_EQ(bar.shots.size(), 1u) << bar.result.err;
  const Photo& p = bar.shots[0];
  EXPECT_EQ(p.ch(12, 19), 0xC9);  // the frame from line 19
  EXPECT_EQ(p.ch(12, 24), 0xC8);  // to line 24
  EXPECT_NE(p.text(13, 21, 5).find('A'), std::string::npos);  // the first item on line 21
  EXPECT_EQ(p.text(2, 25, 7), "F1 Help");  // the key bar over the window's last line
  EXPECT_TRUE(attrs_are(p, 10, 18, 1, WINDOW));
  EXPECT_NE(p.attr(36, 19), 0x08);  // no shadow right of the frame
  const Outcome drop = run_menu_file("#BackDrop \"Tools\"\n10\n1\nTop\nA\n", "shot Esc");
  ASSERT_EQ(drop.shots.size(), 1u) << drop.result.err;
  EXPECT_EQ(drop.shots[0].ch(12, 2), 0xC9);  // window on line 1, frame on line 2
  EXPECT_NE(drop.shots[0].text(13, 4, 5).find('A'), std::string::npos);
}

TEST(Monochrome, SchemeColoursAndTheBackdropsFixedWhiteOnBlue) {
  // On a monochrome display every attribute built through the scheme is black on grey or
  // grey on black, hot keys in high intensity; the cleared top line takes top_bg and
  // top_fg as they stand, while the backdrop's symbol and text keep their fixed blue
  // background and lose the white.
  const Outcome run = run_menu_file(
      "#BackDrop \"Backup tools\"\n#StatusBar\n10\n5\nPick\n~One|first\nT~wo\n", "shot Esc", {},
      {{"NO_COLOR", "1"}});
  ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.attr(1, 1), 0x70);
  EXPECT_EQ(p.attr(3, 1), 0x70);
  EXPECT_TRUE(attrs_are(p, 17, 1, 64, 0x70));
  EXPECT_EQ(p.ch(2, 1), 0xF0);
  EXPECT_EQ(p.attr(2, 1), 0x10);
  EXPECT_TRUE(attrs_are(p, 4, 1, 12, 0x10));
  EXPECT_TRUE(attrs_are(p, 1, 2, 80, 0x07));  // the fill: magenta turns grey on black
  EXPECT_TRUE(attrs_are(p, 10, 5, 25, 0x70));
  EXPECT_EQ(p.attr(15, 6), 0x70);             // the close box's mark
  // The bar and an item; their hot keys O and w keep the intensity bit (bold), the one
  // mark that is not a colour.
  EXPECT_TRUE(attrs_are(p, 13, 8, 1, 0x07));
  EXPECT_EQ(p.attr(14, 8), 0x0F);
  EXPECT_TRUE(attrs_are(p, 15, 8, 17, 0x07));
  EXPECT_TRUE(attrs_are(p, 13, 9, 2, 0x70));
  EXPECT_EQ(p.attr(15, 9), 0x78);
  EXPECT_TRUE(attrs_are(p, 16, 9, 16, 0x70));
  EXPECT_TRUE(attrs_are(p, 35, 6, 2, 0x07));  // the shadow
  EXPECT_TRUE(attrs_are(p, 1, 25, 80, 0x70)); // the key bar
  EXPECT_EQ(p.text(38, 25, 5), "first");
}

TEST(AboutBox, OpensOverTheMenuAndClosesOnAKey) {
  const Outcome run = run_menu(kThree, "Down Alt-A shot Esc shot Enter");
  ASSERT_EQ(run.result.exit_code, 2) << "the key that closes the box is used up";
  ASSERT_EQ(run.shots.size(), 2u);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.ch(9, 7), 0xC9);
  EXPECT_EQ(p.ch(47, 17), 0xBC);
  EXPECT_EQ(p.text(10, 7, 9), "\265 About \306");
  EXPECT_EQ(p.text(28, 17, 15), "\265 Press a key \306");
  EXPECT_EQ(p.text(11, 9, 35), "         Pelmora v4.00.00          ");
  EXPECT_TRUE(attrs_are(p, 11, 8, 35, WINDOW));
  // Closed: the menu as it was, bar still on the second item.
  const Photo& q = run.shots[1];
  EXPECT_EQ(q.ch(9, 7), ' ');
  EXPECT_EQ(q.ch(12, 6), 0xC9);
  EXPECT_EQ(q.attr(13, 9), BAR);
}

// The button that closes the box is let go before the menu looks again: a right press
// does not go on to ask for help, a left one over the third item does not pick it.
TEST(AboutBox, TheButtonThatClosesItIsLetGoFirst) {
  for (const char* keys : {"Down Alt-A rpress:15,10 rrelease shot Enter",
                           "Down Alt-A press:15,10 release shot Enter"}) {
    const Outcome run = run_menu(kThree, keys);
    EXPECT_EQ(run.result.exit_code, 2) << keys << ": " << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u) << keys;
    EXPECT_EQ(run.shots[0].ch(12, 6), 0xC9) << keys << ": the menu, no help page";
    EXPECT_EQ(run.shots[0].attr(13, 9), BAR) << keys;
  }
}

}  // namespace
