// WaitKey and HasMouse under the headless display, and the headless display's own
// contract: key script, photographs, start screen, the exhausted script.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "photo.h"
#include "program_run.h"

using namespace testing_support;

namespace {

TEST(WaitKey, PromptsWithoutNewline) {
  struct Case {
    std::vector<std::string> args;
    std::string mouse;
    std::string keys;
    std::string out;
    int code;
  } cases[] = {
      {{}, "1", "a", "Press mouse button or key to continue...", 0},
      {{}, "0", "a", "Press key to continue...", 'a'},
      {{}, "0", "F1", "Press key to continue...", 0},  // no character code
      {{"Go on"}, "1", "Enter", "Go on ", 0},
      {{"First", "second", "third"}, "0", "x", "First ", 'x'},
      {{}, "1", "click:10,5", "Press mouse button or key to continue...", 1},
      {{}, "1", "rclick:80,25", "Press mouse button or key to continue...", 1},
  };
  for (const auto& c : cases) {
    auto env = headless_env(c.keys);
    env.emplace_back("PELMORA_MOUSE", c.mouse);
    const auto r = run_program(bin_path("waitkey"), c.args, env);
    EXPECT_EQ(r.out, c.out) << c.keys;
    EXPECT_EQ(r.exit_code, c.code) << c.keys;
    EXPECT_EQ(r.err, "");
  }
}

TEST(WaitKey, OneKeyPerRunAndMouseIgnoredWithoutDriver) {
  // Without a mouse a click is no key: the script runs out and the run ends with 255.
  auto env = headless_env("click:10,5");
  env.emplace_back("PELMORA_MOUSE", "0");
  auto r = run_program(bin_path("waitkey"), {}, env);
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.err, "waitkey: input script exhausted\n");
  // Typed-ahead keys: the first ends the wait, the rest stay unread.
  r = run_program(bin_path("waitkey"), {}, headless_env("\"xyz\""));
  EXPECT_EQ(r.exit_code, 0);
}

TEST(HasMouse, AnswersThroughItsExitCode) {
  auto env = headless_env("");
  EXPECT_EQ(run_program(bin_path("hasmouse"), {"ignored"}, env).exit_code, 1);
  env.emplace_back("PELMORA_MOUSE", "0");
  const auto r = run_program(bin_path("hasmouse"), {}, env);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out + r.err, "");
  // No terminal and no headless display: no mouse, and nothing said.
  const auto none = run_program(bin_path("hasmouse"), {}, {{"PELMORA_DISPLAY", ""}});
  EXPECT_EQ(none.exit_code, 0);
  EXPECT_EQ(none.out + none.err, "");
}

TEST(Headless, PhotographsAndStartScreen) {
  const TempDir folder;
  const std::string& dir = folder.path();
  // A start screen with a mark in the corner and one at line 25.
  std::string image(4096, '\0');
  for (int i = 0; i < 2000; ++i) {
    image[2 * i] = ' ';
    image[2 * i + 1] = 0x07;
  }
  image[0] = 'Q';
  image[1] = 0x1E;
  image[2 * (24 * 80 + 79)] = 'Z';
  write_file(dir + "/start.scr", image);
  auto env = headless_env("shot a", dir + "/p");
  env.emplace_back("PELMORA_SCREEN_IN", dir + "/start.scr");
  env.emplace_back("PELMORA_MOUSE", "0");
  const auto r = run_program(bin_path("waitkey"), {"Go"}, env);
  EXPECT_EQ(r.exit_code, 'a');
  Photo shot, end;
  ASSERT_TRUE(shot.load(dir + "/p-1.scr"));
  ASSERT_TRUE(end.load(dir + "/p-end.scr"));
  EXPECT_EQ(shot.ch(1, 1), 'Q');
  EXPECT_EQ(shot.attr(1, 1), 0x1E);
  EXPECT_EQ(shot.ch(80, 25), 'Z');
  EXPECT_EQ(shot.bytes[4000], 0);  // filler
  EXPECT_EQ(read_file(dir + "/p-end.scr").size(), 4096u);
}

// A start screen named but not readable is a mistake in the test, said at once: a file
// that is not there, a folder, a device or a pipe nobody writes to (which must not hold
// the run).
TEST(Headless, AStartScreenThatCannotBeReadIsRefused) {
  const TempDir folder;
  const std::string& dir = folder.path();
  ::mkfifo((dir + "/pipe").c_str(), 0600);
  for (const std::string& name : {dir + "/missing.scr", dir, std::string("/dev/zero"), dir + "/pipe"}) {
    auto env = headless_env("a");
    env.emplace_back("PELMORA_SCREEN_IN", name);
    const auto r = run_program(bin_path("waitkey"), {}, env, "", "", 3000);
    EXPECT_EQ(r.exit_code, 255) << name;
    EXPECT_EQ(r.err, "waitkey: PELMORA_SCREEN_IN: cannot read the screen file '" + name + "'\n");
  }
}

TEST(Headless, UnknownTokenIsAnError) {
  const auto r = run_program(bin_path("waitkey"), {}, headless_env("Enter Bogus"));
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_NE(r.err.find("Bogus"), std::string::npos);
}

TEST(Headless, ClockValuesOutOfRangeAreRefused) {
  const struct {
    const char* time;
    const char* keys;
    const char* variable;  // the one named on standard error; nullptr: accepted
  } cases[] = {
      {"2024-03-05 15:07:09", "tick:3162240000 Enter", nullptr},
      {"-2147483648-1-1 0:0:0", "Enter", "PELMORA_TIME"},
      {"2147483647-1-1 0:0:0", "Enter", "PELMORA_TIME"},
      {"2024-13-05 15:07:09", "Enter", "PELMORA_TIME"},
      {"2024-03-05 24:00:00", "Enter", "PELMORA_TIME"},
      {"2024-03-05", "Enter", "PELMORA_TIME"},
      {"2024-03-05 15:07:09", "tick:9223372036854775807 Enter", "PELMORA_KEYS"},
      {"2024-03-05 15:07:09", "tick:99999999999999999999 Enter", "PELMORA_KEYS"},
      {"2024-03-05 15:07:09", "tick:3162240001 Enter", "PELMORA_KEYS"},
  };
  for (const auto& c : cases) {
    auto env = headless_env(c.keys);
    env.emplace_back("PELMORA_TIME", c.time);
    const auto r = run_program(bin_path("waitkey"), {}, env);
    if (c.variable == nullptr) {
      EXPECT_EQ(r.exit_code, 0) << c.time << " " << c.keys;
      continue;
    }
    EXPECT_EQ(r.exit_code, 255) << c.time << " " << c.keys;
    EXPECT_EQ(r.err.rfind(std::string("waitkey: ") + c.variable, 0), 0u) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
  }
}

TEST(Display, NoDisplayIsAClearError) {
  // A program test runs without a controlling terminal.
  const auto r = run_program(bin_path("waitkey"), {}, {{"PELMORA_DISPLAY", ""}});
  EXPECT_NE(r.exit_code, 0);
  EXPECT_NE(r.err, "");
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1);  // one line
}

// A script that runs several programs can tell which one spoke: every message on standard
// error begins with the program's name, the shared layer's too, and a name from the
// command line or the environment shows its control characters instead of sending them
// to the terminal.
TEST(Messages, EveryMessageBeginsWithTheProgramsName) {
  const std::string esc = "\x1b[2J";
  struct Case {
    std::string program;
    std::vector<std::string> args;
    EnvList env;
    int code;
    std::string err;  // the whole of it, or its start when it ends in "..."
  } cases[] = {
      {"hasmouse", {}, headless_env("zz"), 255, "hasmouse: PELMORA_KEYS: unknown token 'zz'\n"},
      {"askvar", {"1", "1", "N", "X", "5"}, headless_env("a"), 255, "askvar: input script exhausted\n"},
      {"waitkey", {}, {{"PELMORA_DISPLAY", "x" + esc}}, 1,
       "waitkey: PELMORA_DISPLAY: unknown display 'x^[[2J'\n"},
      {"waitkey", {}, {{"PELMORA_DISPLAY", ""}}, 1, "waitkey: no terminal to draw on..."},
      {"askvar", {"1", "1", "N", "A" + esc, "5"}, headless_env("a"), 2,
       "askvar: 'A^[[2J' is not a variable name a shell can set\n"},
      {"takerow", {"1", "m" + esc + "\x7f\xc2\x9b"}, {}, 2,
       "takerow: cannot open 'm^[[2J^?M-^[': No such file or directory\n"},
      {"pelmora", {"@m" + esc}, {{"PELMORA_DISPLAY", ""}}, 0,
       "pelmora: Pelmora error: Cannot open input file \"m^[[2J\".\n"},
  };
  for (const Case& c : cases) {
    const auto r = run_program(bin_path(c.program), c.args, c.env, "", "", 5000);
    EXPECT_EQ(r.exit_code, c.code) << c.program << " " << c.err;
    if (c.err.ends_with("...")) EXPECT_EQ(r.err.rfind(c.err.substr(0, c.err.size() - 3), 0), 0u) << r.err;
    else EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
