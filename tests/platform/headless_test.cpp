// WaitKey and HasMouse under the headless display, and the headless display's own
// contract: key script, photographs, start screen, the exhausted script.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "other_user.h"
#include "pelmora_run.h"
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

mode_t mode_of(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string cannot_write(const std::string& path, int reason) {
  return "waitkey: PELMORA_SHOT: cannot write '" + path + "': " + std::strerror(reason) + "\n";
}

// A photograph replaces its file whole, never writing into the old one (which another name
// still shows), and only its owner can read it.
TEST(Headless, PhotographsAreReplacedWholeAndPrivate) {
  const TempDir folder;
  const std::string prefix = folder.path() + "/p";
  write_file(prefix + "-1.scr", "old");
  ASSERT_EQ(::link((prefix + "-1.scr").c_str(), (folder.path() + "/kept").c_str()), 0);
  const mode_t mask = ::umask(022);
  const auto r = run_program(bin_path("waitkey"), {}, headless_env("shot a", prefix));
  ::umask(mask);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(read_file(folder.path() + "/kept"), "old");
  for (const char* name : {"-1.scr", "-1.txt", "-end.scr", "-end.txt"})
    EXPECT_EQ(mode_of(prefix + name), 0600u) << name;
  EXPECT_EQ(read_file(prefix + "-1.scr").size(), 4096u);
}

// A photograph that cannot be written is named on standard error and fails the run with
// 255: a shot at once, the last screen instead of the program's own code. An earlier
// photograph of the same name stays as it was, not emptied.
TEST(Headless, APhotographThatCannotBeWrittenFailsTheRun) {
  const TempDir folder;
  const std::string missing = folder.path() + "/no-such-folder/p";
  const struct {
    const char* keys;
    std::string prefix;
    std::string err;
  } cases[] = {
      {"shot a", missing,
       cannot_write(missing + "-1.scr", ENOENT) + cannot_write(missing + "-1.txt", ENOENT) +
           cannot_write(missing + "-end.scr", ENOENT) + cannot_write(missing + "-end.txt", ENOENT)},
      {"a", missing,
       cannot_write(missing + "-end.scr", ENOENT) + cannot_write(missing + "-end.txt", ENOENT)},
  };
  for (const auto& c : cases) {
    auto env = headless_env(c.keys, c.prefix);
    env.emplace_back("LC_ALL", "C.UTF-8");
    const auto r = run_program(bin_path("waitkey"), {}, env);
    EXPECT_EQ(r.exit_code, 255) << c.keys;
    EXPECT_EQ(r.err, c.err) << c.keys;
  }

  // A disk that holds 2048 bytes a file: the text photographs fit, the images do not.
  const std::string prefix = folder.path() + "/full";
  write_file(prefix + "-1.scr", "earlier");
  const auto full = run_headless_on_full_disk("waitkey", folder.path(), {}, "shot a", prefix, 4);
  EXPECT_EQ(full.result.exit_code, 255);
  const std::string& err = full.result.err;
  EXPECT_EQ(err.find("waitkey: PELMORA_SHOT: cannot write '" + prefix + "-1.scr': "), 0u) << err;
  EXPECT_NE(err.find("\nwaitkey: PELMORA_SHOT: cannot write '" + prefix + "-end.scr': "),
            std::string::npos) << err;
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 2) << err;
  EXPECT_EQ(read_file(prefix + "-1.scr"), "earlier");
  EXPECT_EQ(read_file(prefix + "-1.txt").size(), 25u * 81u);
}

// Another user plants the photograph's name in a shared folder, as a link to one of our
// files: it is not written through, and the run says so.
TEST(Headless, APhotographIsNeverWrittenThroughAPlantedName) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
  const TempDir folder;
  const std::string shared = make_shared_folder();
  const std::string victim = folder.file("victim", "precious");
  ASSERT_TRUE(as_other_user([&] { return ::symlink(victim.c_str(), (shared + "/p-1.scr").c_str()) == 0; }));
  auto env = headless_env("shot a", shared + "/p");
  env.emplace_back("LC_ALL", "C.UTF-8");
  const auto r = run_program(bin_path("waitkey"), {}, env);
  EXPECT_EQ(r.exit_code, 255);
  EXPECT_EQ(r.err.substr(0, r.err.find('\n') + 1), cannot_write(shared + "/p-1.scr", EPERM));
  EXPECT_EQ(read_file(victim), "precious");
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
