// FillBar as a script drives it, in the headless display: the data is written into its
// standard input before it starts, so the window shows all of it before the key script's
// first token; with the input held open, only a key or a click ends the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pelmora_run.h"
#include "photo.h"
#include "program_run.h"

namespace {

using namespace testing_support;

struct GaugeRun {
  RunResult result;
  std::vector<Photo> shots;
  Photo end;
  std::vector<std::string> shot_texts;  // the text photographs, one per shot
  std::string end_text;
};

// Runs fillbar with data waiting in its standard input; open: the pipe stays open (no end
// of input) until the program ends.
GaugeRun run_fillbar(const std::vector<std::string>& args, const std::string& data,
                     const std::string& keys, bool open = false, const EnvList& extra = {}) {
  const TempDir dir;
  const std::string prefix = dir.path() + "/shot";
  int p[2];
  if (::pipe2(p, O_CLOEXEC) != 0) ADD_FAILURE() << "pipe";
  // Within a pipe's buffer, so the write never waits for the reader.
  EXPECT_LT(data.size(), 65536u);
  EXPECT_EQ(::write(p[1], data.data(), data.size()), static_cast<ssize_t>(data.size()));
  if (!open) ::close(p[1]);
  RunOptions options;
  options.env = headless_env(keys, prefix);
  options.env.insert(options.env.end(), extra.begin(), extra.end());
  options.input_file = "/proc/self/fd/" + std::to_string(p[0]);  // opened in the child
  RunResult result = run_program_with(bin_path("fillbar"), args, options);
  ::close(p[0]);
  if (open) ::close(p[1]);
  Outcome out = with_photographs(std::move(result), prefix);
  GaugeRun run{std::move(out.result), std::move(out.shots), out.end, {}, read_file(prefix + "-end.txt")};
  for (std::size_t i = 1; i <= run.shots.size(); ++i)
    run.shot_texts.push_back(read_file(prefix + "-" + std::to_string(i) + ".txt"));
  return run;
}

// Lines first to last (from 1) of a text photograph, each without its line end.
std::vector<std::string> lines_of(const std::string& text, int first, int last) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (int n = 1; n <= last && start < text.size(); ++n) {
    const std::size_t end = text.find('\n', start);
    if (n >= first) lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

const std::string kBlank(80, ' ');
// The window of "fillbar 10 10 30 Copying": columns 10 to 47, lines 10 to 16; the frame
// from column 12, line 11; the bar and the text line from column 14.
std::vector<std::string> gauge_lines(const std::string& bar, const std::string& text,
                                     bool close_box = true) {
  const std::string pad(11, ' '), right(35, ' ');
  const std::string top = close_box ? "╔═[■]═══════ Copying ════════════╗" : "╔═══════════ Copying ════════════╗";
  std::string text_cells = text + std::string(30 - text.size(), ' ');
  return {kBlank,
          pad + top + right,
          pad + "║                                ║" + right,
          pad + "║ " + bar + " ║" + right,
          pad + "║ " + text_cells + " ║" + right,
          pad + "╚════════════════════════════════╝" + right,
          kBlank};
}

const std::vector<std::string> kCopying = {"10", "10", "30", "Copying"};

TEST(GaugePhotographs, ZeroThirtySevenAndAHundredPercent) {
  struct Case {
    const char* data;
    std::string bar, text;
  };
  const std::vector<Case> cases = {
      {"", "░░░░░░░░░░░░░░0%░░░░░░░░░░░░░░", ""},
      {"37\n", "■■■■■■■■■■■░░37%░░░░░░░░░░░░░░", ""},
      {"100\nDone: 12 files\n", "■■■■■■■■■■■■■100%■■■■■■■■■■■■■", "Done: 12 files"},
  };
  for (const Case& c : cases) {
    const GaugeRun run = run_fillbar(kCopying, c.data, "shot Esc", true);
    EXPECT_EQ(run.result.exit_code, 1) << c.data << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u) << c.data;
    EXPECT_EQ(lines_of(run.shot_texts[0], 10, 16), gauge_lines(c.bar, c.text)) << run.shot_texts[0];
    const Photo& p = run.shots[0];
    EXPECT_TRUE(attrs_are(p, 10, 10, 38, 0x70));   // the window's colours
    EXPECT_EQ(p.attr(15, 11), 0x71);               // the close box's mark, as a menu's
    EXPECT_TRUE(attrs_are(p, 48, 11, 2, 0x08));    // the shadow
    EXPECT_TRUE(attrs_are(p, 12, 17, 38, 0x08));
    // The bar in the scroll bar's colours; "100%" over the filled part the other way round.
    EXPECT_EQ(p.attr(14, 13), 0x07);
    if (c.bar.find("100%") != std::string::npos) EXPECT_TRUE(attrs_are(p, 27, 13, 4, 0x70));
    else EXPECT_TRUE(attrs_are(p, 27, 13, 3, 0x07));
  }
}

TEST(GaugeText, OtherLinesAreShownUnderTheBarCutToIt) {
  struct Case {
    const char* what;
    std::string data;
    std::string text;  // the text line's 30 cells, trailing blanks left off
    std::string label;
  };
  const std::vector<Case> cases = {
      {"a line", "Copying a.txt\n", "Copying a.txt", "0%"},
      {"the latest line", "one\n50\ntwo\n", "two", "50%"},
      {"beyond 100 and below 0", "60\n101\n", "101", "60%"},
      {"a sign", "60\n-1\n", "-1", "60%"},
      {"cut to the bar", std::string(40, 'w') + "\n", std::string(30, 'w'), "0%"},
      {"UTF-8 in code page 437", "Caf\xc3\xa9 \xe2\x82\xac\n", "Café ?", "0%"},
      {"an empty line clears it", "old\n\n25\n", "", "25%"},
      {"CR LF", "70\r\nwindows\r\n", "windows", "70%"},
  };
  for (const Case& c : cases) {
    const GaugeRun run = run_fillbar(kCopying, c.data, "shot Esc", true);
    ASSERT_EQ(run.shot_texts.size(), 1u) << c.what << run.result.err;
    const std::vector<std::string> lines = lines_of(run.shot_texts[0], 13, 14);
    EXPECT_NE(lines[0].find(c.label), std::string::npos) << c.what << ": " << lines[0];
    const std::string want = "           ║ " + c.text;
    EXPECT_EQ(lines[1].substr(0, want.size()), want) << c.what;
  }
}

TEST(GaugeEnds, TheEndOfInputEndsWithZeroAndGivesTheScreenBack) {
  // No key script at all, as a CI job runs it: the data alone decides.
  GaugeRun run = run_fillbar(kCopying, "10\n50\nlast\n", "");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.err, "");
  EXPECT_EQ(lines_of(run.end_text, 10, 16), std::vector<std::string>(7, kBlank));
  EXPECT_TRUE(attrs_are(run.end, 1, 10, 80, 0x07));

  // /Keep: the window stays, with the frame line where the close box was.
  run = run_fillbar({"10", "10", "30", "Copying", "/keep"}, "100\nDone: 12 files", "");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  EXPECT_EQ(lines_of(run.end_text, 10, 16),
            gauge_lines("■■■■■■■■■■■■■100%■■■■■■■■■■■■■", "Done: 12 files", false))
      << run.end_text;
}

TEST(GaugeEnds, EscAndTheCloseBoxStopItWithOne) {
  struct Case {
    const char* what;
    std::string keys;
    int code;
  };
  const std::vector<Case> cases = {
      {"Esc", "Esc", 1},
      {"other keys are ignored", "Enter x F1 Down Esc", 1},
      {"the close box's mark", "click:15,11", 1},
      // Clicks beside the mark, on the frame and on the bar, do nothing.
      {"clicks beside it", "click:20,11 click:30,13 Esc", 1},
  };
  for (const Case& c : cases) {
    const GaugeRun run = run_fillbar(kCopying, "42\n", c.keys + " shot", true);
    // The shot after the stopping token is never taken: the program ended on that token.
    EXPECT_EQ(run.result.exit_code, c.code) << c.what << ": " << run.result.err;
    EXPECT_TRUE(run.shots.empty()) << c.what;
    EXPECT_EQ(run.result.err, "") << c.what;
    EXPECT_EQ(lines_of(run.end_text, 10, 16), std::vector<std::string>(7, kBlank)) << c.what;
  }
  // With /Keep the window stays also when stopped.
  const GaugeRun kept = run_fillbar({"10", "10", "30", "Copying", "/Keep"}, "42\n", "Esc", true);
  EXPECT_EQ(kept.result.exit_code, 1);
  EXPECT_NE(kept.end_text.find("42%"), std::string::npos) << kept.end_text;
}

TEST(GaugeInput, ManyLinesAtOnceShowTheLatest) {
  constexpr int kLines = 4000;
  std::string data;
  for (int i = 0; i < kLines; ++i) data += std::to_string(i % 101) + "\nfile " + std::to_string(i) + "\n";
  const GaugeRun run = run_fillbar(kCopying, data, "shot Esc", true);
  ASSERT_EQ(run.shot_texts.size(), 1u) << run.result.err;
  const std::vector<std::string> lines = lines_of(run.shot_texts[0], 13, 14);
  EXPECT_NE(lines[0].find(std::to_string((kLines - 1) % 101) + "%"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("║ file " + std::to_string(kLines - 1) + " "), std::string::npos) << lines[1];
}

TEST(GaugeUsage, BadArgumentsWriteTheUsageAndEndWithTwo) {
  const std::vector<std::vector<std::string>> arg_lists = {
      {}, {"10", "10", "30"}, {"x", "10", "30", "T"}, {"10", "10", "30", "T", "/Kep"},
      {"10", "10", "30", "T", "/Keep", "more"}};
  for (const auto& args : arg_lists) {
    // No display is needed for it.
    const RunResult r = run_program(bin_path("fillbar"), args, {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 2) << args.size();
    EXPECT_NE(r.out.find("FILLBAR x y width title [/Keep]"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "");
  }
}

}  // namespace
