// The kit's programs as users of today's shells drive them: --version and --help on
// every program, and PELMORA_TIMEOUT on the interactive ones (not on FillBar, which
// waits for its data), in the headless display.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace {

using namespace testing_support;

// The kit's programs, from programs.txt.
const std::vector<std::string> PROGRAMS = [] {
  std::vector<std::string> names;
  std::istringstream list(PELMORA_KIT_PROGRAMS);
  for (std::string name; list >> name;) names.push_back(name);
  return names;
}();

TEST(KitSwitches, VersionIsOneLineWithTheKitsVersionAndExitZero) {
  for (const std::string& program : PROGRAMS) {
    const RunResult r = run_program(bin_path(program), {"--version"}, {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 0) << program;
    EXPECT_EQ(r.out, program + " (pelmora-kit) " PELMORA_KIT_VERSION "\n") << program;
    EXPECT_EQ(r.err, "") << program;
  }
}

TEST(KitSwitches, HelpWritesTheUsageTextAndExitsZero) {
  // The usage text each program writes for a command line it cannot use: a "Usage:" line
  // (some old texts spell it "Useage:") and the program's name as its texts write it.
  for (const std::string& program : PROGRAMS) {
    // No display at all: --help needs none, and waitkey no longer takes it as its prompt.
    const RunResult r = run_program(bin_path(program), {"--help"}, {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 0) << program;
    EXPECT_TRUE(r.out.find("Usage:") != std::string::npos ||
                r.out.find("Useage:") != std::string::npos)
        << program << ": " << r.out;
    std::string upper_out = r.out, upper_name = program;
    for (std::string* s : {&upper_out, &upper_name})
      for (char& c : *s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_NE(upper_out.find(upper_name), std::string::npos) << program << ": " << r.out;
    EXPECT_EQ(r.out.find("--help"), std::string::npos) << program;
  }
}

TEST(KitSwitches, OnlyAloneAreTheyTheKitsSwitches) {
  // With more arguments they are the program's own: a prompt, a text to add.
  TempDir dir;
  const std::string file = dir.file("lines.txt", "a\nb\n");
  RunResult r = run_program(bin_path("addtext"), {"--version", file, "I"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "--version a\n--version b\n");
  r = run_program(bin_path("waitkey"), {"--help", "x"}, headless_env("Enter"));
  EXPECT_EQ(r.out, "--help ");
}

// The interactive programs under PELMORA_TIMEOUT: each ends as Esc ends it.
struct TimeoutCase {
  const char* what;
  std::string program;
  std::vector<std::string> args;
  std::string keys;
  EnvList extra;
  int code;
};

TEST(IdleTimeout, EndsEachInteractiveProgramAsEscWould) {
  TempDir dir;
  dir.file("a.txt", "a");
  const std::string selection = dir.path() + "/picked";
  const std::vector<TimeoutCase> cases = {
      // The script running out is a user who types nothing more: the deadline passes.
      {"menu, script used up", "pelmora", {"10", "5", "Title", "One", "Two"}, "Down", {}, 0},
      // tick moves the clock past the deadline without a sleep.
      {"menu, clock past the deadline", "pelmora", {"10", "5", "Title", "One", "Two"}, "Down tick:6 Enter", {}, 0},
      // Keys before the deadline start the period again: 3 + 3 seconds stay below 5 each time.
      {"menu, keys keep it open", "pelmora", {"10", "5", "Title", "One", "Two"}, "tick:3 Down tick:3 Enter", {}, 2},
      // Help open over the menu: the first Esc closes it, the next ends the menu.
      {"menu with its help page open", "pelmora", {"10", "5", "Title", "One", "Two"}, "F1", {}, 0},
      {"dirpick: nothing written", "dirpick", {"1", "1", dir.path() + "/*.txt", selection}, "Ins", {}, 0},
      {"askvar: nothing stored", "askvar", {"1", "1", "Name:", "NAME", "20"}, "\"abc\"", {}, 1},
      // WaitKey takes it as a key: 0 with a mouse, Esc's character code without one.
      {"waitkey with a mouse", "waitkey", {}, "", {}, 0},
      {"waitkey without a mouse", "waitkey", {}, "", {{"PELMORA_MOUSE", "0"}}, 27},
  };
  for (const TimeoutCase& c : cases) {
    EnvList env = headless_env(c.keys);
    env.emplace_back("PELMORA_TIMEOUT", "5");
    for (const auto& e : c.extra) env.push_back(e);
    const RunResult r = run_program(bin_path(c.program), c.args, env);
    EXPECT_EQ(r.exit_code, c.code) << c.what << ": " << r.err;
    EXPECT_EQ(r.err.find("exhausted"), std::string::npos) << c.what;
  }
  EXPECT_NE(run_program("/usr/bin/test", {"-e", selection}).exit_code, 0) << "dirpick wrote a selection";
}

TEST(IdleTimeout, FillBarWaitsForItsDataNotForAUser) {
  // The key script is used up at once, so a timeout that applied would give its Esc
  // (exit code 1) long before the second number comes.
  EnvList env = headless_env("");
  env.emplace_back("PELMORA_TIMEOUT", "0.1");
  const RunResult r = run_program(
      "/bin/sh", {"-c", "(echo 10; sleep 0.4; echo 100) | \"$0\" 20 10 40 Copying", bin_path("fillbar")}, env);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

TEST(IdleTimeout, BadValuesAreReportedAndIgnored) {
  for (const char* value : {"abc", "-1", "5s", "1e9"}) {
    EnvList env = headless_env("Down Enter");
    env.emplace_back("PELMORA_TIMEOUT", value);
    const RunResult r = run_program(bin_path("pelmora"), {"10", "5", "Title", "One", "Two"}, env);
    EXPECT_EQ(r.exit_code, 2) << value;
    EXPECT_EQ(r.err, std::string("pelmora: PELMORA_TIMEOUT: not a number of seconds from 0 to 86400: '") +
                         value + "'\n")
        << value;
  }
  // Without a timeout (empty, 0) a script that runs out still ends the program at once.
  for (const char* value : {"", "0"}) {
    EnvList env = headless_env("Down");
    env.emplace_back("PELMORA_TIMEOUT", value);
    const RunResult r = run_program(bin_path("pelmora"), {"10", "5", "Title", "One", "Two"}, env);
    EXPECT_EQ(r.exit_code, 255) << value;
    EXPECT_NE(r.err.find("input script exhausted"), std::string::npos) << value;
  }
}

TEST(TextPhotographs, BesideEveryPhotographIsItsTextForm) {
  TempDir dir;
  const std::string prefix = dir.path() + "/menu";
  const RunResult r = run_program(bin_path("pelmora"), {"10", "5", "Caf\xc3\xa9", "One", "Two"},
                                  headless_env("shot Down Enter", prefix));
  ASSERT_EQ(r.exit_code, 2) << r.err;
  for (const std::string name : {"menu-1", "menu-end"}) {
    Photo photo;
    ASSERT_TRUE(photo.load(dir.path() + "/" + name + ".scr")) << name;
    const std::string text = read_file(dir.path() + "/" + name + ".txt");
    // The same cells, code page 437 as Unicode: 25 lines of 80 characters, each ended.
    EXPECT_EQ(text, photo.dump()) << name;
    int lines = 0;
    for (std::size_t start = 0; start < text.size(); ++lines) {
      const std::size_t end = text.find('\n', start);
      ASSERT_NE(end, std::string::npos) << name;
      int chars = 0;
      for (std::size_t i = start; i < end; ++i) chars += (static_cast<uint8_t>(text[i]) & 0xC0) != 0x80;
      EXPECT_EQ(chars, 80) << name << " line " << lines + 1;
      start = end + 1;
    }
    EXPECT_EQ(lines, 25) << name;
  }
  const std::string shot = read_file(dir.path() + "/menu-1.txt");
  EXPECT_NE(shot.find("Caf\xc3\xa9"), std::string::npos) << shot;
  EXPECT_NE(shot.find("\xe2\x95\x90"), std::string::npos) << "no frame line drawn as U+2550:\n" << shot;
}

}  // namespace

namespace {

// A menu at column 10, line 5: its second item "Two" stands at column 14, line 9, in the
// window's colours; the bar lies on the first.
Photo menu_photo(const TempDir& dir, const EnvList& extra, RunResult& r) {
  EnvList env = headless_env("shot Esc", dir.path() + "/c");
  for (const auto& e : extra) env.push_back(e);
  r = run_program(bin_path("pelmora"), {"10", "5", "Title", "One", "Two"}, env);
  Photo photo;
  photo.load(dir.path() + "/c-1.scr");
  return photo;
}

TEST(ColorSettings, NamedMembersApplyAndBadEntriesAreReportedAndLeftOut) {
  TempDir dir;
  RunResult r;
  Photo photo = menu_photo(
      dir, {{"PELMORA_COLORS", "window_bg=1  window_fg=15 bogus=3 bar_bg=99 top_fg\tbar_fg=14 bar_bg=4"}}, r);
  ASSERT_TRUE(photo.loaded) << r.err;
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(photo.text(14, 9, 3), "Two");
  EXPECT_EQ(photo.attr(14, 9), 0x1F);  // white on blue
  EXPECT_EQ(photo.attr(14, 8), 0x4E);  // the bar: yellow on red, the later bar_bg
  EXPECT_EQ(r.err,
            "pelmora: PELMORA_COLORS: no such colour name: 'bogus=3'\n"
            "pelmora: PELMORA_COLORS: not a colour from 0 to 15: 'bar_bg=99'\n"
            "pelmora: PELMORA_COLORS: not NAME=COLOR: 'top_fg'\n");

  // On a monochrome display the foreground still follows the background.
  photo = menu_photo(dir, {{"PELMORA_COLORS", "window_bg=1 window_fg=15"}, {"NO_COLOR", "1"}}, r);
  ASSERT_TRUE(photo.loaded) << r.err;
  EXPECT_EQ(photo.attr(14, 9) & 0x77, 0x10);
  EXPECT_EQ(r.err, "");
}

TEST(ColorSettings, TheShippedSchemesAreClean) {
  for (const char* name : {"high-contrast", "light"}) {
    const RunResult sourced = run_program(
        "/bin/sh", {"-c", std::string(". " PELMORA_KIT_SOURCE "/examples/") + name + ".colors; printf %s \"$PELMORA_COLORS\""});
    ASSERT_EQ(sourced.exit_code, 0) << name;
    TempDir dir;
    RunResult r;
    const Photo photo = menu_photo(dir, {{"PELMORA_COLORS", sourced.out}}, r);
    ASSERT_TRUE(photo.loaded) << name;
    EXPECT_EQ(r.err, "") << name;
    EXPECT_NE(photo.attr(14, 9), 0x70) << name << ": the window kept its default colours";
  }
}

}  // namespace

namespace {

// Under NO_COLOR the marks cannot be a colour: marked rows carry the intensity bit,
// which the terminal shows bold; unmarked rows do not.
TEST(MonochromeMarks, DirPicksMarkedRowsStandOutWithoutColour) {
  TempDir dir;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) dir.file(name, "x");
  EnvList env = headless_env("Ins Down Ins Down shot Esc", dir.path() + "/p");
  env.emplace_back("NO_COLOR", "1");
  const RunResult r = run_program(bin_path("dirpick"), {"1", "1", dir.path() + "/*.txt", dir.path() + "/sel"}, env);
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Photo photo;
  ASSERT_TRUE(photo.load(dir.path() + "/p-1.scr"));
  const std::string text = read_file(dir.path() + "/p-1.txt");
  int found = 0;
  for (int line = 1; line <= 25; ++line) {
    for (int col = 1; col <= 76; ++col) {
      const std::string cell = photo.text(col, line, 5);
      if (cell != "a.txt" && cell != "b.txt" && cell != "c.txt") continue;
      ++found;
      const bool marked = cell != "c.txt";  // the bar rests on c
      EXPECT_EQ((photo.attr(col, line) & 0x08) != 0, marked) << cell << "\n" << text;
      EXPECT_EQ(photo.attr(col, line) & 0x80, 0) << cell;
    }
  }
  EXPECT_EQ(found, 3) << text;
}

}  // namespace
