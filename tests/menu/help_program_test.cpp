// Help in the running program: the built-in page, the help-file viewer and the external
// help program, photographed in the headless display.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "menu/help.h"
#include "pelmora_run.h"

namespace help_test {

using namespace testing_support;
namespace {

constexpr uint8_t WINDOW = 0x70;  // black on light grey
constexpr uint8_t HOT_KEY = 0x74; // red on light grey
constexpr uint8_t BAR = 0x31;     // blue on cyan

const std::string MORE_HINT = "\xB5 F1 more    Esc exit help \xC6";
const std::string ESC_HINT = "\xB5 Press `Esc' to exit help \xC6";

std::string pad(const std::string& text, std::size_t width) {
  return text + std::string(width > text.size() ? width - text.size() : 0, ' ');
}

// The page's text is the program's own: it fills the frame's 16 lines, each line within
// the frame, and every line of it is shown.
void expect_page(const Photo& p, bool has_more) {
  EXPECT_EQ(p.ch(10, 4), 0xC9);
  EXPECT_EQ(p.ch(70, 21), 0xBC);
  EXPECT_EQ(p.text(11, 4, 8), "\xB5 Help \xC6");
  EXPECT_EQ(p.text(39, 21, 28), has_more ? MORE_HINT : ESC_HINT);
  const auto page = help_page_text();
  ASSERT_EQ(page.size(), 16u);
  for (int i = 0; i < 16; ++i) {
    EXPECT_LE(std::string(page[i]).size(), 57u) << "page line " << i + 1;
    EXPECT_EQ(p.text(11, 5 + i, 57), pad(page[i], 57)) << "page line " << i + 1;
    EXPECT_EQ(p.attr(11 + 56, 5 + i), WINDOW);
  }
  for (int col = 39; col < 67; ++col) {
    const bool key = has_more && (col == 41 || col == 42 || (col >= 52 && col <= 54));
    EXPECT_EQ(p.attr(col, 21), key ? HOT_KEY : WINDOW) << "column " << col;
  }
}

// The viewer's window: frame from column 13 to 64 and line 6 to 19, lines from line 8.
void expect_viewer(const Photo& p, const std::string& title, const std::vector<std::string>& lines,
                   int current_row) {
  EXPECT_EQ(p.ch(13, 6), 0xC9);
  EXPECT_EQ(p.ch(64, 19), 0xBC);
  EXPECT_EQ(p.text(15, 6, 3), "[\xFE]");
  const int title_col = 13 + (48 - (static_cast<int>(title.size()) + 4) + 6) / 2 - 1;
  EXPECT_EQ(p.text(title_col, 6, static_cast<int>(title.size()) + 4), "\xCD " + title + " \xCD");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int line = 8 + static_cast<int>(i);
    EXPECT_EQ(p.text(15, line, 49), pad(lines[i], 49)) << "viewer line " << i;
    EXPECT_EQ(p.ch(14, line), static_cast<int>(i) == current_row ? 0x10 : ' ') << "viewer line " << i;
    EXPECT_EQ(p.attr(14, line), static_cast<int>(i) == current_row ? BAR : WINDOW);
    EXPECT_EQ(p.attr(30, line), WINDOW);
  }
}

class Help : public PelmoraRun {
 protected:
  void SetUp() override {
    PelmoraRun::SetUp();
    file("m.mnu", "5\n3\nMenu\nNone\nFile>h.hlp\nDirect>!h.hlp\nLost>!lost.hlp\nTall>!t.hlp\n");
    file("h.hlp", "# not shown\n#nor this\nViewer Title\nalpha\n# beta\ngamma\n");
    std::string tall = ";hidden\n";
    for (int i = 1; i <= 11; ++i) tall += "row " + std::to_string(i) + "\n";
    file("t.hlp", tall);
  }
  Outcome menu(const std::string& keys) { return pelmora({"@m.mnu"}, keys); }
};

const std::vector<std::string> H_LINES = {"alpha", "# beta", "gamma", "", "", "", "", "", "", "", ""};

TEST_F(Help, ItemWithoutHelpShowsThePageWithoutF1More) {
  // Keys without meaning, Enter and a hot key (the blank) are ignored on the page, without
  // a bell; F1 there only closes it.
  const Outcome r = menu("shot F1 Left x Enter Space shot F1 shot Esc");
  ASSERT_EQ(r.shots.size(), 3u) << r.result.err;
  expect_page(r.shots[1], false);
  EXPECT_TRUE(same_screen(r.shots[2], r.shots[0]));
  EXPECT_EQ(r.bells(), 0);
  EXPECT_EQ(r.result.exit_code, 0);
}

TEST_F(Help, PageWithF1MoreLeadsToTheViewer) {
  // The page closes as the viewer opens over it: leaving the viewer is back in the menu,
  // exactly as it was.
  const Outcome r = menu("Down shot F1 shot F1 shot Esc shot Enter");
  ASSERT_EQ(r.shots.size(), 4u) << r.result.err;
  expect_page(r.shots[1], true);
  expect_viewer(r.shots[2], "Viewer Title", H_LINES, 0);
  EXPECT_TRUE(same_screen(r.shots[3], r.shots[0]));
  EXPECT_EQ(r.result.exit_code, 2);
}

TEST_F(Help, ClicksOnThePageHints) {
  const Outcome more = menu("Down F1 click:44,21 shot Esc Esc");
  ASSERT_EQ(more.shots.size(), 1u) << more.result.err;
  expect_viewer(more.shots[0], "Viewer Title", H_LINES, 0);

  const Outcome menu_only = menu("Down shot F1 click:60,21 shot Esc");
  ASSERT_EQ(menu_only.shots.size(), 2u);
  EXPECT_TRUE(same_screen(menu_only.shots[1], menu_only.shots[0]));

  // Without help of its own the whole hint closes the page; a right click does nothing.
  const Outcome plain = menu("shot F1 rclick:30,10 click:30,10 shot click:64,21 shot Esc");
  ASSERT_EQ(plain.shots.size(), 3u);
  expect_page(plain.shots[1], false);
  EXPECT_TRUE(same_screen(plain.shots[2], plain.shots[0]));
}

TEST_F(Help, ThePageHintsClickAreasEndWhereTheirWordsEnd) {
  enum Expected { STAYS, CLOSES, VIEWER };
  struct Case {
    bool has_more;
    int col, line;
    Expected expected;
  };
  const Case cases[] = {
      {true, 40, 21, STAYS},  {true, 41, 21, VIEWER}, {true, 47, 21, VIEWER},
      {true, 48, 21, STAYS},  {true, 51, 21, STAYS},  {true, 52, 21, CLOSES},
      {true, 64, 21, CLOSES}, {true, 65, 21, STAYS},  {true, 44, 20, STAYS},
      {false, 40, 21, STAYS}, {false, 41, 21, CLOSES}, {false, 64, 21, CLOSES},
      {false, 65, 21, STAYS}, {false, 50, 22, STAYS},
  };
  for (const Case& c : cases) {
    const std::string click = "click:" + std::to_string(c.col) + "," + std::to_string(c.line);
    const Outcome r = menu(std::string(c.has_more ? "Down " : "") + "shot F1 " + click + " shot Esc Esc");
    ASSERT_EQ(r.shots.size(), 2u) << click << r.result.err;
    const Photo& after = r.shots[1];
    const std::string where = click + (c.has_more ? " with F1 more" : "");
    switch (c.expected) {
      case STAYS: expect_page(after, c.has_more); break;
      case CLOSES: EXPECT_TRUE(same_screen(after, r.shots[0])) << where; break;
      case VIEWER: expect_viewer(after, "Viewer Title", H_LINES, 0); break;
    }
    if (HasFailure()) FAIL() << where;
  }
}

TEST_F(Help, AHotKeyWhoseItemNumberIsAnActionCodeIsNoActionOnThePage) {
  // Item 10's hot key comes back as 11, the code of ACT_HELP: it must not open the help.
  std::string items;
  for (int i = 0; i < 10; ++i) items += "Item " + std::to_string(i) + ">h.hlp\n";
  file("k.mnu", "5\n3\nMenu\n" + items + "~Kilo\n");
  const Outcome r = pelmora({"@k.mnu"}, "F1 shot k shot Esc Esc");
  ASSERT_EQ(r.shots.size(), 2u) << r.result.err;
  expect_page(r.shots[0], true);
  EXPECT_TRUE(same_screen(r.shots[1], r.shots[0]));
  EXPECT_EQ(r.result.exit_code, 0);
}

TEST_F(Help, DirectHelpOpensTheViewerAtOnce) {
  const Outcome r = menu("Down Down shot F1 shot Esc shot Esc");
  ASSERT_EQ(r.shots.size(), 3u) << r.result.err;
  expect_viewer(r.shots[1], "Viewer Title", H_LINES, 0);
  EXPECT_NE(r.shots[1].text(11, 4, 8), "\xB5 Help \xC6");
  EXPECT_TRUE(same_screen(r.shots[2], r.shots[0]));
}

// The viewer opens over the page, and its shadow darkens what lies under it without
// taking it away, as every box's shadow does: the page's last "n" stays beside the scroll
// bar and the page's bottom frame line runs on under the shadow, both in the shadow's
// colours. The page's right frame line is clear of the shadow.
TEST_F(Help, TheViewerOverThePageShadowsWhatLiesUnderIt) {
  const Outcome r = menu("Down F1 F1 shot Esc Esc");
  ASSERT_EQ(r.shots.size(), 1u) << r.result.err;
  const char* const want[] = {
      "      ╔  ╔╡ Help ╞═══════════════════════════════════════════════════╗",
      "      ║  ║                                                           ║",
      "      ║  ║  ╔═[■]══════════════ Viewer Title ══════════════════╗     ║",
      "      ║  ║  ║                                                  ▲     ║",
      "      ║  ║  ║►alpha                                            ■  n  ║",
      "      ║  ║  ║ # beta                                           ░     ║",
      "      ║  ║  ║ gamma                                            ░     ║",
      "      ╚  ║  ║                                                  ░     ║",
      "         ║  ║                                                  ░     ║",
      "         ║  ║                                                  ░     ║",
      "         ║  ║                                                  ░     ║",
      "         ║  ║                                                  ░     ║",
      "         ║  ║                                                  ░     ║",
      "         ║  ║                                                  ░     ║",
      "         ║  ║                                                  ▼     ║",
      "         ║  ╚══════════════════════════════════════════════════╝     ║",
      "         ║                                                           ║",
      "         ╚════════════════════════════╡ F1 more    Esc exit help ╞═══╝",
  };
  std::ifstream text(dir + "/shot1-1.txt");
  std::string line;
  for (int n = 1; n <= 21; ++n) {
    ASSERT_TRUE(std::getline(text, line)) << "the text photograph ends before line " << n;
    if (n < 4) continue;
    line.erase(line.find_last_not_of(' ') + 1);
    EXPECT_EQ(line, want[n - 4]) << "line " << n;
  }
  const Photo& p = r.shots[0];
  constexpr uint8_t SHADOW = 0x08;  // dark grey on black
  for (int l = 6; l <= 21; ++l) EXPECT_TRUE(attrs_are(p, 67, l, 2, SHADOW)) << "line " << l;
  EXPECT_TRUE(attrs_are(p, 13, 21, 54, SHADOW));
  EXPECT_TRUE(attrs_are(p, 69, 8, 2, WINDOW));
  EXPECT_TRUE(attrs_are(p, 67, 5, 4, WINDOW));
}

TEST_F(Help, ViewerScrollsLikeTheMenuAndBeepsAtTheEnds) {
  // Three lines fill up to twelve: the window shows eleven and scrolls to the twelfth.
  const std::string keys = "Down Down F1 Up " + std::string("Down ") + "Down Down Down Down Down "
                           "Down Down Down Down Down shot Down F1 Left Space shot Home shot End "
                           "PgUp shot Enter shot Esc";
  const Outcome r = menu(keys);
  ASSERT_EQ(r.shots.size(), 5u) << r.result.err;
  // Line 12 (blank) is current in the last row; the first shown is "# beta".
  std::vector<std::string> scrolled(H_LINES.begin() + 1, H_LINES.end());
  scrolled.push_back("");
  expect_viewer(r.shots[0], "Viewer Title", scrolled, 10);
  EXPECT_EQ(r.shots[0].ch(64, 7), 0x1E);
  EXPECT_EQ(r.shots[0].ch(64, 18), 0x1F);
  EXPECT_EQ(r.shots[0].ch(64, 17), 0xFE);  // the thumb on the last track row
  // Down on the last line, F1 and Left beep; Space is a hot-key match and does nothing.
  EXPECT_TRUE(same_screen(r.shots[1], r.shots[0]));
  expect_viewer(r.shots[2], "Viewer Title", H_LINES, 0);
  expect_viewer(r.shots[3], "Viewer Title", scrolled, 0);
  // Enter closes the viewer.
  EXPECT_NE(r.shots[4].ch(13, 6), 0xC9);
  // Up on the first line, Down on the last, F1 and Left.
  EXPECT_EQ(r.bells(), 4);
}

TEST_F(Help, ElevenLinesFitWithoutAScrollBarAndASemicolonTitleHidesTheTitle) {
  const Outcome r = menu("End shot F1 shot Down Down shot Esc shot Esc");
  ASSERT_EQ(r.shots.size(), 4u) << r.result.err;
  const Photo& v = r.shots[1];
  for (int line = 7; line <= 18; ++line) EXPECT_EQ(v.ch(64, line), 0xBA) << line;
  for (int i = 0; i < 11; ++i) EXPECT_EQ(v.text(15, 8 + i, 6), pad("row " + std::to_string(i + 1), 6));
  // The top frame line holds only the close box.
  EXPECT_EQ(v.text(15, 6, 3), "[\xFE]");
  for (int col = 18; col < 64; ++col) EXPECT_EQ(v.ch(col, 6), 0xCD) << col;
  EXPECT_EQ(r.shots[2].ch(14, 10), 0x10);
  EXPECT_TRUE(same_screen(r.shots[3], r.shots[0]));
}

TEST_F(Help, TheViewersActionTable) {
  enum Expected { CLOSES, STAYS, ABOUT };
  struct Case {
    const char* input;
    Expected expected;
    int bells;
  };
  const Case cases[] = {
      {"F10", CLOSES, 0},         {"Alt-X", CLOSES, 0},        {"click:16,6", CLOSES, 0},
      {"click:25,25", CLOSES, 0},  // the key bar's Exit field
      {"Alt-C", STAYS, 0},        {"click:15,25", STAYS, 0},   // the clock field
      {"Alt-H", STAYS, 1},        {"click:5,25", STAYS, 1},    // the help field
      {"click:15,6", STAYS, 0},   {"click:30,7", STAYS, 0},    {"click:30,19", STAYS, 0},
      {"click:2,1", ABOUT, 0},
  };
  for (const Case& c : cases) {
    const Outcome r = menu(std::string("Down Down F1 shot ") + c.input + " shot Esc Esc Esc");
    ASSERT_EQ(r.shots.size(), 2u) << c.input << r.result.err;
    const Photo& after = r.shots[1];
    if (c.expected != ABOUT) {
      EXPECT_EQ(after.text(31, 6, 16) == "\xCD Viewer Title \xCD", c.expected == STAYS) << c.input;
    }
    if (c.expected == STAYS) {
      EXPECT_TRUE(same_screen(after, r.shots[0])) << c.input;
    }
    if (c.expected == ABOUT) {
      EXPECT_EQ(after.text(10, 7, 9), "\xB5 About \xC6") << c.input;
    }
    EXPECT_EQ(r.bells(), c.bells) << c.input;
  }
}

TEST_F(Help, AboutBoxOpensOverTheViewerAndGivesItBack) {
  const Outcome r = menu("Down Down F1 Down shot Alt-A shot Esc shot Esc Esc");
  ASSERT_EQ(r.shots.size(), 3u) << r.result.err;
  EXPECT_EQ(r.shots[1].text(10, 7, 9), "\xB5 About \xC6");
  EXPECT_TRUE(same_screen(r.shots[2], r.shots[0]));
  EXPECT_EQ(r.bells(), 0);
}

TEST_F(Help, MouseInTheViewer) {
  // A click on another line makes it current, a click on the current line closes; a held
  // right button beeps on every pass.
  const Outcome r = menu("Down Down F1 click:30,10 shot rpress:30,10 tick:0 tick:0 rrelease "
                         "shot click:30,10 shot Esc");
  ASSERT_EQ(r.shots.size(), 3u) << r.result.err;
  expect_viewer(r.shots[0], "Viewer Title", H_LINES, 2);
  EXPECT_GE(r.bells(), 2);
  EXPECT_TRUE(same_screen(r.shots[1], r.shots[0]));
  EXPECT_NE(r.shots[2].ch(13, 6), 0xC9);
}

TEST_F(Help, MissingHelpFileLeavesTheMenuAsItWas) {
  const Outcome r = menu("Down Down Down shot F1 shot Enter");
  ASSERT_EQ(r.shots.size(), 2u) << r.result.err;
  EXPECT_TRUE(same_screen(r.shots[1], r.shots[0]));
  EXPECT_EQ(r.result.exit_code, 4);
}

// ---- The external help program

class ExternalHelp : public PelmoraRun {
 protected:
  void install(const std::string& name) {
    std::filesystem::copy_file(RECORD_ARGS_PATH, dir + "/" + name);
  }
  std::string recorded() { return read_file(dir + "/args.out"); }
  bool ran() { return std::filesystem::exists(dir + "/args.out"); }
};

TEST_F(ExternalHelp, TheProgramGetsTheArgumentExactlyAndTheMenuComesBack) {
  install("helper");
  // Blanks, quotes and shell syntax reach the program as one argument of plain text.
  const std::string arg = "\"a b\";$(rm x)&*'";
  file("m.mnu", "#Help=helper\n5\n3\nMenu\nOne\nShell<" + arg + "\n");
  file("x", "");
  const Outcome r = pelmora({"@m.mnu"}, "Down shot F1 shot F1 shot Esc");
  ASSERT_EQ(r.shots.size(), 3u) << r.result.err;
  expect_page(r.shots[1], true);
  EXPECT_EQ(recorded(), arg + std::string(1, '\0'));
  EXPECT_TRUE(std::filesystem::exists(dir + "/x"));
  EXPECT_TRUE(same_screen(r.shots[2], r.shots[0]));
}

TEST_F(ExternalHelp, DirectArgumentRunsTheProgramWithoutThePage) {
  install("helper");
  file("m.mnu", "#Help=helper\n5\n3\nMenu\nOne<!topic one\n");
  const Outcome r = pelmora({"@m.mnu"}, "shot F1 shot Esc");
  ASSERT_EQ(r.shots.size(), 2u) << r.result.err;
  EXPECT_EQ(recorded(), std::string("topic one") + '\0');
  EXPECT_TRUE(same_screen(r.shots[1], r.shots[0]));
}

TEST_F(ExternalHelp, NoProgramMeansNoHelpOfItsOwn) {
  install("helper");
  // An argument without Help= is no help; a help file still is.
  file("m.mnu", "5\n3\nMenu\nOne<topic\n");
  const Outcome r = pelmora({"@m.mnu"}, "F1 shot F1 Esc");
  ASSERT_EQ(r.shots.size(), 1u) << r.result.err;
  expect_page(r.shots[0], false);
  EXPECT_FALSE(ran());
}

TEST_F(ExternalHelp, AProgramThatCannotBeRunChangesNothing) {
  // Not executable; a wildcard name, even one a file has; a directory; a name without a
  // file name, even where ".COM" is a file.
  install("helper");
  ::chmod((dir + "/helper").c_str(), 0644);
  install("help*");
  std::filesystem::create_directory(dir + "/adir");
  install("adir/.COM");
  for (const char* name : {"nothere", "helper", "help*", "adir", "adir/"}) {
    file("m.mnu", std::string("#Help=") + name + "\n5\n3\nMenu\nOne<!topic\n");
    const Outcome r = pelmora({"@m.mnu"}, "shot F1 shot Enter");
    ASSERT_EQ(r.shots.size(), 2u) << name << r.result.err;
    EXPECT_TRUE(same_screen(r.shots[1], r.shots[0])) << name;
    EXPECT_EQ(r.result.exit_code, 1) << name;
    EXPECT_FALSE(ran()) << name;
  }
}

TEST_F(ExternalHelp, TheNameIsTriedAsGivenThenComThenExeAndNeverAlongPath) {
  struct Case {
    std::vector<std::string> files;
    std::string expected;  // which file ran; empty: none
  };
  const std::vector<Case> cases = {
      {{"hprog", "hprog.COM", "hprog.EXE"}, "hprog"},
      {{"hprog.COM", "hprog.EXE"}, "hprog.COM"},
      {{"hprog.EXE"}, "hprog.EXE"},
      {{"bin/hprog"}, ""},
  };
  for (const Case& c : cases) {
    SetUp();
    std::filesystem::create_directory(dir + "/bin");
    for (const std::string& f : c.files) {
      file(f, "#!/bin/sh\necho " + f + " > which.out\n");
      ::chmod((dir + "/" + f).c_str(), 0755);
    }
    // Help= takes names of three characters or more.
    file("m.mnu", "#Help=hprog\n5\n3\nMenu\nOne<!x\n");
    const Outcome r = pelmora({"@m.mnu"}, "F1 Esc", {{"PATH", dir + "/bin:/usr/bin:/bin"}});
    EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
    const std::string which = std::filesystem::exists(dir + "/which.out") ? read_file(dir + "/which.out") : "";
    EXPECT_EQ(which, c.expected.empty() ? "" : c.expected + "\n") << c.files.front();
  }
}

}  // namespace
}  // namespace help_test
