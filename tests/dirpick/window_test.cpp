// What the list window looks like: photographs of the headless display, cell by cell
// where the layout fixes a character or a colour. The window is at column 10, line 5:
// frame columns 12 to 47, rows from line 8 in columns 13 to 46, the scroll column 47.
#include <gtest/gtest.h>

#include "dirpick/pick.h"
#include "pick_run.h"

namespace {

using namespace pick_run;

const std::vector<std::string> kAt10And5{"10", "5", "*", "out.txt"};

TEST(PickWindow, ElevenFilesFrameTitleRowsBarScrollBarLabelsAndShadow) {
  const std::string dir = folder_with(numbered(11));
  const PickRun run = run_pick(dir, kAt10And5, "shot Esc");
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 1u);
  const Photo& p = run.shots[0];

  EXPECT_TRUE(attrs_are(p, 10, 5, 40, WINDOW));  // the cleared margin above the frame
  EXPECT_TRUE(attrs_are(p, 10, 19, 40, WINDOW)); // and below it
  EXPECT_EQ(p.ch(12, 6), 0xC9);
  EXPECT_EQ(p.ch(47, 6), 0xBB);
  EXPECT_EQ(p.ch(12, 18), 0xC8);
  EXPECT_EQ(p.ch(47, 18), 0xBC);
  EXPECT_EQ(p.ch(12, 12), 0xBA);
  EXPECT_EQ(p.text(13, 6, 18), "\265Select File(s)\306\315\315");
  EXPECT_TRUE(attrs_are(p, 13, 6, 17, WINDOW));

  EXPECT_EQ(p.text(13, 7, 34), cells(' ', 34));
  EXPECT_EQ(p.text(13, 8, 34), row("file01.txt"));
  EXPECT_TRUE(attrs_are(p, 13, 8, 34, BAR));
  EXPECT_EQ(p.text(13, 17, 34), row("file10.txt"));
  EXPECT_TRUE(attrs_are(p, 13, 9, 34, WINDOW));

  EXPECT_EQ(p.ch(47, 7), 30);
  EXPECT_EQ(p.ch(47, 8), 254);
  for (int line = 9; line <= 16; ++line) EXPECT_EQ(p.ch(47, line), 176) << line;
  EXPECT_EQ(p.ch(47, 17), 31);
  EXPECT_TRUE(attrs_are(p, 47, 7, 1, SCROLL));
  EXPECT_TRUE(attrs_are(p, 47, 17, 1, SCROLL));

  EXPECT_EQ(p.text(13, 18, 34), "\315 F1:Help \315 F10:Cont \315 Esc:Abort \315");
  EXPECT_TRUE(attrs_are(p, 14, 18, 9, LABEL));
  EXPECT_TRUE(attrs_are(p, 23, 18, 1, WINDOW));
  EXPECT_TRUE(attrs_are(p, 24, 18, 10, LABEL));
  EXPECT_TRUE(attrs_are(p, 35, 18, 11, LABEL));

  EXPECT_TRUE(attrs_are(p, 50, 6, 2, SHADOW));
  EXPECT_TRUE(attrs_are(p, 50, 19, 2, SHADOW));
  EXPECT_TRUE(attrs_are(p, 12, 20, 40, SHADOW));
  EXPECT_EQ(p.attr(11, 20), PLAIN);
  EXPECT_EQ(p.attr(52, 10), PLAIN);
  EXPECT_EQ(p.attr(50, 5), PLAIN);

  // The screen comes back as it was: blank.
  for (int line = 1; line <= 25; ++line) EXPECT_TRUE(attrs_are(run.end, 1, line, 80, PLAIN));
}

TEST(PickWindow, TenFilesHaveNoScrollBarAndOneFileOneRow) {
  const PickRun ten = run_pick(folder_with(numbered(10)), kAt10And5, "shot Esc");
  ASSERT_EQ(ten.shots.size(), 1u) << ten.result.err;
  for (int line = 7; line <= 17; ++line) {
    EXPECT_EQ(ten.shots[0].ch(47, line), 0xBA) << line;
    EXPECT_EQ(ten.shots[0].attr(47, line), WINDOW) << line;
  }
  EXPECT_EQ(ten.shots[0].ch(47, 18), 0xBC);

  const PickRun one = run_pick(folder_with({"only.txt"}), kAt10And5, "shot Esc");
  ASSERT_EQ(one.shots.size(), 1u) << one.result.err;
  const Photo& p = one.shots[0];
  EXPECT_EQ(p.text(13, 8, 34), row("only.txt"));
  EXPECT_TRUE(attrs_are(p, 13, 8, 34, BAR));
  EXPECT_EQ(p.text(13, 9, 34), "\315 F1:Help \315 F10:Cont \315 Esc:Abort \315");
  EXPECT_EQ(p.ch(47, 8), 0xBA);
  EXPECT_EQ(p.ch(47, 9), 0xBC);
  EXPECT_TRUE(attrs_are(p, 10, 10, 40, WINDOW));
  EXPECT_TRUE(attrs_are(p, 12, 11, 40, SHADOW));
}

TEST(PickWindow, MarksShowUnderAndOffTheBarAndTheThumbFollows) {
  const std::string dir = folder_with(numbered(25));
  const PickRun run =
      run_pick(dir, kAt10And5, "Ins shot Down shot Ins Up Ins shot End shot PgUp PgUp shot Esc");
  ASSERT_EQ(run.shots.size(), 5u) << run.result.err;
  // Marked under the bar: the mark colour on the bar.
  EXPECT_TRUE(attrs_are(run.shots[0], 13, 8, 34, MARKED_BAR));
  // The bar moved on: the first row keeps its mark, the second is the plain bar.
  EXPECT_TRUE(attrs_are(run.shots[1], 13, 8, 34, MARKED));
  EXPECT_TRUE(attrs_are(run.shots[1], 13, 9, 34, BAR));
  // The second marked, the first unmarked again.
  EXPECT_TRUE(attrs_are(run.shots[2], 13, 8, 34, BAR));
  EXPECT_TRUE(attrs_are(run.shots[2], 13, 9, 34, MARKED));
  // End: entries 15 to 24, the bar on the last row, the thumb at the bottom of the track.
  const Photo& end = run.shots[3];
  EXPECT_EQ(end.text(13, 8, 34), row("file16.txt"));
  EXPECT_EQ(end.text(13, 17, 34), row("file25.txt"));
  EXPECT_TRUE(attrs_are(end, 13, 17, 34, BAR));
  EXPECT_EQ(end.ch(47, 16), 254);
  EXPECT_EQ(end.ch(47, 8), 176);
  // PgUp twice: the page's first row, then the page before it; the marked row is back.
  const Photo& up = run.shots[4];
  EXPECT_EQ(up.text(13, 8, 34), row("file06.txt"));
  EXPECT_TRUE(attrs_are(up, 13, 8, 34, BAR));
  EXPECT_EQ(up.text(13, 9, 34), row("file07.txt"));
  EXPECT_EQ(up.ch(47, 9), 254);  // index 5 of 25: 5 / (25 / 9) + 3 = 4
}

TEST(PickWindow, AWindowOffTheScreenMovesOntoIt) {
  const PickRun run = run_pick(folder_with(numbered(12)), {"70", "30", "*", "o"}, "shot Esc");
  ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
  // Column 41 and line 11: the window's 40 columns and 15 lines end at 80 and 25.
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.ch(43, 12), 0xC9);
  EXPECT_EQ(p.ch(78, 24), 0xBC);
  EXPECT_EQ(p.text(44, 14, 34), row("file01.txt"));
  EXPECT_TRUE(attrs_are(p, 41, 25, 40, WINDOW));

  const PickRun low = run_pick(folder_with(numbered(3)), {"-5", "0", "*", "o"}, "shot Esc");
  ASSERT_EQ(low.shots.size(), 1u) << low.result.err;
  EXPECT_EQ(low.shots[0].ch(3, 2), 0xC9);
}

TEST(PickWindow, HelpBoxAtItsFixedPlaceAndTheListUnchangedAfterIt) {
  const std::string dir = folder_with(numbered(12));
  const PickRun run =
      run_pick(dir, {"30", "2", "*", "out.txt"}, "Down Ins shot F1 shot x shot Esc");
  ASSERT_EQ(run.shots.size(), 3u) << run.result.err;
  const Photo& h = run.shots[1];
  EXPECT_EQ(h.ch(10, 4), 0xC9);
  EXPECT_EQ(h.ch(70, 22), 0xBC);
  EXPECT_EQ(h.text(11, 4, 8), "\265 Help \306");
  EXPECT_EQ(h.text(39, 22, 28), "\265 Press a key to exit help \306");
  // The box's 17 text lines show the program's help text, each line within the box.
  const auto lines = pick_help_text();
  ASSERT_EQ(lines.size(), 17u);
  for (int i = 0; i < 17; ++i) {
    std::string text = lines[i];
    EXPECT_LE(text.size(), 57u) << "help line " << i + 1;
    text.resize(57, ' ');
    EXPECT_EQ(h.text(11, 5 + i, 57), text) << "help line " << i + 1;
  }
  EXPECT_TRUE(attrs_are(h, 11, 5, 57, WINDOW));
  EXPECT_TRUE(attrs_are(h, 73, 5, 2, SHADOW));
  EXPECT_TRUE(attrs_are(h, 10, 24, 65, SHADOW));
  // Any key closes it; the list is as it was, bar and mark included.
  EXPECT_EQ(run.shots[2].bytes, run.shots[0].bytes);
}

TEST(PickWindow, MonochromeMarksShowInHighIntensity) {
  const PickRun run = run_pick(folder_with(numbered(3)), kAt10And5, "Ins Down shot Esc",
                               {{"NO_COLOR", "1"}});
  ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
  EXPECT_EQ(run.shots[0].attr(13, 8), run.shots[0].attr(13, 10) | 0x08);
  EXPECT_NE(run.shots[0].attr(13, 9), run.shots[0].attr(13, 8));  // the bar still shows
}

}  // namespace
