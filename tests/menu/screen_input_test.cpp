// Driving the menu: keys, hot keys and clicks to exit codes, the switches that change the
// loop, and menus the screen cannot hold.
#include <gtest/gtest.h>

#include <algorithm>

#include "pelmora_run.h"

namespace {

using namespace testing_support;

int bells(const Outcome& run) {
  return static_cast<int>(std::count(run.result.out.begin(), run.result.out.end(), '\a'));
}

// Four items at column 10, line 5: "Copy" (hot key C, code 1), "Move" (hot key M, code
// 7), then two items without hot keys (codes 3 and 4).
std::string four_items(const std::string& directives = "") {
  return directives + "10\n5\nPick\n~Copy files\n!7:~Move files\nDelete\nRename\n";
}

TEST(MenuKeys, ExitCodesAndBells) {
  struct Case {
    const char* keys;
    int code;
    int bells;
  } cases[] = {
      {"Esc", 0, 0},
      {"Enter", 1, 0},
      {"F10", 1, 0},
      {"Down Enter", 7, 0},
      {"m", 7, 0},
      {"M", 7, 0},
      {"Space", 3, 0},  // the first item whose hot key is the blank
      {"Alt-X", 1, 0},  // item 0's code without #AltX
      {"End Enter", 4, 0},
      {"End Down Enter", 4, 1},
      {"Up Enter", 1, 1},
      {"Left Right Enter", 1, 2},
      {"Down Down Home Enter", 1, 0},
      {"Home Enter", 1, 1},
      {"x Enter", 1, 1},
      {"Alt-C Alt-C Enter", 1, 0},
      {"F1 Esc Down Enter", 7, 0},  // help comes back to the same menu
  };
  for (const Case& c : cases) {
    const Outcome run = run_menu_file(four_items(), c.keys);
    EXPECT_EQ(run.result.exit_code, c.code) << c.keys << "\n" << run.result.err;
    EXPECT_EQ(bells(run), c.bells) << c.keys;
  }
}

TEST(MenuKeys, AltXCodeFromTheMenuFile) {
  EXPECT_EQ(run_menu_file(four_items("#AltX=210\n"), "Alt-X").result.exit_code, 210);
  EXPECT_EQ(run_menu_file(four_items("#AltX=1\n"), "Alt-X").result.exit_code, 7);
}

TEST(MenuSwitches, StartItemBeepAndNoWait) {
  struct Case {
    std::vector<std::string> switches;
    const char* keys;
    int code;
  } cases[] = {
      {{"/+3"}, "Enter", 3},
      {{"/+99"}, "Enter", 4},  // beyond the list: the last item
      {{"/+0"}, "Enter", 1},   // before the list: the first
      {{"/LastItem"}, "Enter", 4},
      {{"/LastItem", "/NoWait"}, "", 4},
  };
  for (const Case& c : cases) {
    const Outcome run = run_menu_file(four_items(), c.keys, c.switches);
    EXPECT_EQ(run.result.exit_code, c.code) << c.switches[0] << "\n" << run.result.err;
  }
  const Outcome beep = run_menu_file(four_items(), "Esc", {"/Beep"});
  EXPECT_EQ(bells(beep), 1);
}

const std::vector<std::string> kThree{"10", "5", "Choose one", "~Alpha item", "B~eta", "Gamma"};

TEST(MenuMouse, ClicksChooseMoveAndLeave) {
  struct Case {
    const char* keys;
    int code;
  } cases[] = {
      {"click:20,9 click:20,9", 2},     // the first click moves, the second chooses
      {"click:20,8", 1},                // a click on the current item chooses
      {"click:15,6", 0},                // the close box's mark
      {"click:14,6 Enter", 1},          // beside it: nothing
      {"click:30,25", 1},               // the key bar's exit field, bar shown or not
      {"click:15,25 Enter", 1},         // its clock field
      {"rclick:20,9 Esc Enter", 1},     // help, and back
      {"click:60,20 Enter", 1},         // outside the menu
      {"press:20,10 release Enter", 3}, // moved by press and release on another row
  };
  for (const Case& c : cases) {
    const Outcome run = run_menu(kThree, c.keys);
    EXPECT_EQ(run.result.exit_code, c.code) << c.keys << "\n" << run.result.err;
  }
}

TEST(MenuMouse, BackdropSymbolOpensTheAboutBox) {
  const Outcome run = run_menu(kThree, "click:2,1 shot Esc shot Esc");
  EXPECT_EQ(run.result.exit_code, 0);
  ASSERT_EQ(run.shots.size(), 2u);
  EXPECT_EQ(run.shots[0].text(10, 7, 9), "\265 About \306");
  EXPECT_EQ(run.shots[1].text(10, 7, 9), "  \272      ");  // the menu's frame again
}

// Ten items on four rows (see the layout tests): the scroll bar on column 32, up arrow on
// line 7, down arrow on line 11.
const char kTen[] = "#Window 4\n10\n5\nPick\nOne\nTwo\nThree\nFour\nFive\nSix\nSeven\nEight\nNine\nTen\n";

TEST(MenuMouse, HeldScrollArrowsRepeatAndTrackPages) {
  // Held over three passes: three moves down.
  EXPECT_EQ(run_menu_file(kTen, "press:32,11 tick:0 tick:0 release Enter").result.exit_code, 4);
  // At the end the held arrow rings the bell and stays.
  const Outcome end = run_menu_file(kTen, "End press:32,11 tick:0 release Enter");
  EXPECT_EQ(end.result.exit_code, 10);
  EXPECT_GE(bells(end), 1);
  EXPECT_EQ(run_menu_file(kTen, "End press:32,7 release Enter").result.exit_code, 9);
  // The track below the thumb pages down: to the last row shown, then a page on.
  EXPECT_EQ(run_menu_file(kTen, "click:32,10 Enter").result.exit_code, 4);
  EXPECT_EQ(run_menu_file(kTen, "click:32,10 click:32,10 Enter").result.exit_code, 8);
}

TEST(MenuEnd, KeepLeavesTheMenuWithoutItsCloseBox) {
  std::vector<std::string> args = kThree;
  args.push_back("/Keep");
  const Outcome chosen = run_menu(args, "Down Enter");
  EXPECT_EQ(chosen.result.exit_code, 2);
  EXPECT_EQ(chosen.end.text(12, 6, 5), "\311\315\315\315\315");
  EXPECT_EQ(chosen.end.attr(16, 9), 0x31);  // the bar stays on the choice
  const Outcome left = run_menu(args, "Down Esc");
  EXPECT_EQ(left.result.exit_code, 0);
  EXPECT_EQ(left.end.ch(12, 6), 0xC9);
  EXPECT_EQ(left.end.attr(16, 9), 0x70);  // Esc took the bar away
}

TEST(MenuEnd, NoRedrawDrawsOverTheScreenAsItIs) {
  const TempDir dir;
  std::string screen(4096, '\0');
  for (int i = 0; i < 4000; i += 2) {
    screen[static_cast<std::size_t>(i)] = 'x';
    screen[static_cast<std::size_t>(i + 1)] = 0x1E;
  }
  const std::string screen_file = dir.file("screen.scr", screen);
  std::vector<std::string> args = kThree;
  args.push_back("/NoRedraw");
  const Outcome run = run_menu(args, "shot Esc", {{"PELMORA_SCREEN_IN", screen_file}});
  ASSERT_EQ(run.shots.size(), 1u);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.ch(12, 6), 'x');            // no frame
  EXPECT_EQ(p.text(14, 6, 3), "[\376]");  // but the close box
  EXPECT_EQ(p.ch(21, 6), 'x');            // and no title
  EXPECT_EQ(p.text(12, 8, 13), "x Alpha item ");
  EXPECT_EQ(p.attr(43, 7), 0x1E);  // no shadow
  EXPECT_EQ(p.ch(12, 7), 'x');     // nothing cleared
  EXPECT_EQ(run.end.text(1, 8, 80), std::string(80, 'x'));
}

TEST(MenuFit, WindowsTheScreenCannotHoldAreMovedOntoIt) {
  // Too far right and down: moved left and up until its cleared area ends on column 80
  // and line 25.
  const Outcome moved = run_menu({"70", "22", "T", "a", "b", "c", "/Keep"}, "Esc");
  EXPECT_EQ(moved.result.exit_code, 0) << moved.result.err;
  EXPECT_EQ(moved.end.ch(59, 19), 0xC9);
  EXPECT_EQ(moved.end.ch(78, 24), 0xBC);
  // Thirty items at line 1: twenty rows that scroll.
  std::vector<std::string> args{"1", "1", "T"};
  for (int i = 1; i <= 30; ++i) args.push_back("item " + std::to_string(i));
  args.push_back("/Keep");
  const Outcome tall = run_menu(args, "End Enter");
  EXPECT_EQ(tall.result.exit_code, 30) << tall.result.err;
  EXPECT_EQ(tall.end.ch(3, 24), 0xC8);
  EXPECT_EQ(tall.end.text(4, 23, 8), " item 30");
  EXPECT_EQ(tall.end.ch(22, 23), 0x1F);  // the down arrow beside the last row
}

TEST(MenuFit, MenuWithoutItems) {
  const Outcome down = run_menu_file("10\n5\nNothing here\n", "Down Enter");
  EXPECT_EQ(down.result.exit_code, 1) << down.result.err;  // slot 0's default code
  EXPECT_EQ(bells(down), 1);
  EXPECT_EQ(run_menu_file("10\n5\nNothing here\n", "click:20,8 Esc").result.exit_code, 0);
}

}  // namespace
