// The screen file across runs: /SaveScr writes the screen Pelmora found, /GetScr puts a
// saved screen under the next menu.
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "other_user.h"
#include "pelmora_run.h"

namespace help_test {

using namespace testing_support;
namespace {

// A screen whose every cell differs from its neighbours, in the screen-file layout.
std::string pattern_screen(int seed) {
  std::string image(4096, '\0');
  for (int i = 0; i < 2000; ++i) {
    image[2 * i] = static_cast<char>('A' + (i + seed) % 26);
    image[2 * i + 1] = static_cast<char>(0x10 + (i * 7 + seed) % 0x60);
  }
  return image;
}

bool cell_is(const Photo& p, const std::string& image, int col, int line) {
  const std::size_t i = static_cast<std::size_t>(((line - 1) * 80 + col - 1) * 2);
  return p.ch(col, line) == static_cast<uint8_t>(image[i]) &&
         p.attr(col, line) == static_cast<uint8_t>(image[i + 1]);
}

bool screen_is(const Photo& p, const std::string& image) {
  return std::equal(p.bytes.begin(), p.bytes.begin() + 4000, image.begin(),
                    [](uint8_t a, char b) { return a == static_cast<uint8_t>(b); });
}

const std::string BLANK_SCREEN = [] {
  std::string image(4096, '\0');
  for (int i = 0; i < 2000; ++i) {
    image[2 * i] = ' ';
    image[2 * i + 1] = 0x07;
  }
  return image;
}();

class ScreenFile : public PelmoraRun {
 protected:
  // A command-line menu at column 30, line 10: the cells left of column 30 and above line
  // 10 stay free of it.
  Outcome menu(const std::string& switches, const std::string& keys, EnvList env = {}) {
    std::vector<std::string> args = {"30", "10", "Title", "One", "Two"};
    for (std::size_t start = 0; start < switches.size();) {
      const std::size_t end = switches.find(' ', start);
      args.push_back(switches.substr(start, end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    return pelmora(args, keys, env);
  }
  std::string path(const std::string& name) { return dir + "/" + name; }
};

TEST_F(ScreenFile, SaveScrWritesTheScreenFoundInFourThousandNinetySixBytes) {
  const std::string start = pattern_screen(1);
  file("start.scr", start);
  const Outcome r = menu("/SaveScr", "shot Esc", {{"PELMORA_SCREEN_IN", path("start.scr")}});
  ASSERT_EQ(r.result.exit_code, 0) << r.result.err;
  const std::string saved = read_file(path("QXSCREEN.DAT"));
  ASSERT_EQ(saved.size(), 4096u);
  EXPECT_EQ(saved.substr(0, 4000), start.substr(0, 4000));
  EXPECT_EQ(saved.substr(4000), std::string(96, '\0'));
  // The menu was drawn as usual and the screen given back.
  EXPECT_FALSE(screen_is(r.shots[0], start));
  EXPECT_TRUE(screen_is(r.end, start));
}

TEST_F(ScreenFile, GetScrDrawsTheMenuOverTheSavedScreenAndGivesBackTheOneFound) {
  const std::string stored = pattern_screen(5);
  file("QXSCREEN.DAT", stored);
  const Outcome r = menu("/GetScr", "shot Esc");
  ASSERT_EQ(r.shots.size(), 1u) << r.result.err;
  EXPECT_TRUE(cell_is(r.shots[0], stored, 1, 1));
  EXPECT_TRUE(cell_is(r.shots[0], stored, 80, 25));
  EXPECT_TRUE(cell_is(r.shots[0], stored, 29, 9));
  EXPECT_EQ(r.shots[0].ch(32, 11), 0xC9);  // the menu's frame
  EXPECT_TRUE(screen_is(r.end, BLANK_SCREEN));

  // With /Keep the saved screen and the menu stay.
  const Outcome kept = menu("/GetScr /Keep", "shot Esc");
  EXPECT_TRUE(cell_is(kept.end, stored, 1, 1));
  EXPECT_TRUE(cell_is(kept.end, stored, 80, 25));
  EXPECT_EQ(kept.end.ch(32, 11), 0xC9);
}

TEST_F(ScreenFile, BothSwitchesLeaveTheDisplayAsItWas) {
  const std::string start = pattern_screen(9);
  file("start.scr", start);
  file("QXSCREEN.DAT", pattern_screen(3));
  const Outcome r = menu("/SaveScr /GetScr /NoRedraw", "shot Esc", {{"PELMORA_SCREEN_IN", path("start.scr")}});
  EXPECT_TRUE(cell_is(r.shots[0], start, 1, 1));
  EXPECT_TRUE(cell_is(r.shots[0], start, 80, 25));
  EXPECT_EQ(read_file(path("QXSCREEN.DAT")).substr(0, 4000), start.substr(0, 4000));
}

TEST_F(ScreenFile, AShortFileReplacesOnlyTheWholeCellsItHolds) {
  const std::string stored = pattern_screen(2);
  const std::string start = pattern_screen(11);
  file("start.scr", start);
  for (std::size_t length : {0u, 1u, 101u, 3999u}) {
    file("QXSCREEN.DAT", stored.substr(0, length));
    const Outcome r = menu("/GetScr /Keep", "Esc", {{"PELMORA_SCREEN_IN", path("start.scr")}});
    EXPECT_EQ(r.result.exit_code, 0) << length << r.result.err;
    for (int cell = 0; cell < 2000; ++cell) {
      const int col = cell % 80 + 1, line = cell / 80 + 1;
      if (col >= 30 && line >= 10 && line <= 17) continue;  // under the menu
      const bool from_file = static_cast<std::size_t>(2 * cell + 2) <= length;
      EXPECT_TRUE(cell_is(r.end, from_file ? stored : start, col, line)) << length << " cell " << cell;
    }
    // No message either.
    EXPECT_TRUE(cell_is(r.end, length >= 162 ? stored : start, 1, 2)) << length;
  }
}

TEST_F(ScreenFile, FilesThatCannotBeReadOrWrittenAreReportedAtTheCursor) {
  struct Case {
    std::string switch_text;
    std::string name;  // the screen file
    std::string message;
  };
  std::filesystem::create_directory(path("adir"));
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  const std::string read_fail = "Pelmora error: Cannot read screen file \"";
  const std::string write_fail = "Pelmora error: Cannot write screen file \"";
  const Case cases[] = {
      {"/GetScr", "missing.dat", read_fail + "missing.dat\"."},
      {"/GetScr", "adir", read_fail + "adir\"."},
      {"/SaveScr", "adir", write_fail + "adir\"."},
      {"/SaveScr", "nodir/x.dat", write_fail + "nodir/x.dat\"."},
      // The device takes the file open but not its bytes: a full disk.
      {"/SaveScr", "/dev/full", write_fail + "/dev/full\"."},
      // A pipe that nobody reads must not hold the menu back.
      {"/SaveScr", "pipe", write_fail + "pipe\"."},
      {"/GetScr", "pipe", read_fail + "pipe\"."},
  };
  for (const Case& c : cases) {
    file("m.mnu", "#SaveScr=" + c.name + "\n30\n10\nTitle\nOne\nTwo\n");
    const Outcome r = pelmora({"@m.mnu", c.switch_text}, "shot Enter");
    ASSERT_EQ(r.shots.size(), 1u) << c.name << r.result.err;
    EXPECT_EQ(r.result.exit_code, 1) << c.name;
    // "\n\r" first: the message starts on the line below the cursor, at column 1.
    EXPECT_EQ(r.shots[0].text(1, 2, static_cast<int>(c.message.size())), c.message) << c.name;
    EXPECT_EQ(r.shots[0].ch(32, 11), 0xC9) << c.name;
  }
}

// The messages of a /GetScr and a /SaveScr run over a screen file nobody may read or write.
struct PermissionMessages {
  std::string read, write, trouble;
};

TEST_F(ScreenFile, FilesWithoutPermissionAreReported) {
  file("QXSCREEN.DAT", pattern_screen(4));
  ::chmod(path("QXSCREEN.DAT").c_str(), 0);
  const auto message = [](const Outcome& o, int length) {
    return o.shots.empty() ? std::string("(no photograph)") : o.shots[0].text(1, 2, length);
  };
  const auto both_runs = [&] {
    return PermissionMessages{message(menu("/GetScr", "shot Esc"), 38),
                              message(menu("/SaveScr", "shot Esc"), 39), ""};
  };
  // Root reads and writes every file: there the runs are made by a child process that has
  // become the unprivileged user nobody, in a folder of its own under /tmp handed over to
  // it, with a copy of the program: the build folder may lie where nobody cannot reach it
  // (a checkout in root's home).
#if defined(PELMORA_EMULATED)
  if (::geteuid() == 0)
    GTEST_SKIP() << "under emulation only: the program nobody would run is a launcher of "
                    "the build folder's binary, which nobody may not reach";
#endif
  const PermissionMessages m = ::geteuid() != 0 ? both_runs() : [&] {
    constexpr uid_t kNobody = 65534;
    const std::string programs = make_reachable_folder();
    std::error_code copied;
    std::filesystem::copy_file(bin_path("pelmora"), programs + "/pelmora", copied);
    dir = make_reachable_folder();
    write_file(path("QXSCREEN.DAT"), pattern_screen(4));
    ::chmod(path("QXSCREEN.DAT").c_str(), 0);
    if (copied || ::setenv("PELMORA_TEST_BIN_DIR", programs.c_str(), 1) != 0)
      return PermissionMessages{"", "", "cannot copy the program for nobody"};
    if (::chown(dir.c_str(), kNobody, kNobody) != 0 ||
        ::chown(path("QXSCREEN.DAT").c_str(), kNobody, kNobody) != 0)
      return PermissionMessages{"", "", "cannot hand the folder to nobody"};
    int fds[2];
    if (::pipe(fds) != 0) return PermissionMessages{"", "", "no pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::close(fds[0]);
      std::string report;
      if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        report = "cannot become nobody";
      } else if (::access(bin_path("pelmora").c_str(), X_OK) != 0 ||
                 ::access(dir.c_str(), W_OK | X_OK) != 0) {
        report = "nobody cannot reach the copy of the program or its folder";
      } else {
        const PermissionMessages r = both_runs();
        report = r.read + "\n" + r.write;
      }
      (void)!::write(fds[1], report.data(), report.size());
      ::_exit(0);
    }
    ::close(fds[1]);
    ::unsetenv("PELMORA_TEST_BIN_DIR");
    std::string report;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) report.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    const std::size_t cut = report.find('\n');
    if (cut == std::string::npos) return PermissionMessages{"", "", report};
    return PermissionMessages{report.substr(0, cut), report.substr(cut + 1), ""};
  }();
  ASSERT_EQ(m.trouble, "");
  EXPECT_EQ(m.read, "Pelmora error: Cannot read screen file");
  EXPECT_EQ(m.write, "Pelmora error: Cannot write screen file");
}

// The default name is fixed, so in a shared sticky folder such as /tmp another user could
// plant it as a link to one of our files: such a link is not written through.
TEST_F(ScreenFile, ALinkPlantedInASharedFolderIsNotWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "a link of another owner needs root to make";
  file("target", "mine");
  ASSERT_EQ(::symlink(path("target").c_str(), path("QXSCREEN.DAT").c_str()), 0);
  ASSERT_EQ(::lchown(path("QXSCREEN.DAT").c_str(), 4242, 4242), 0);
  ASSERT_EQ(::chmod(dir.c_str(), 01777), 0);
  const Outcome w = menu("/SaveScr", "shot Esc");
  EXPECT_EQ(w.shots[0].text(1, 2, 39), "Pelmora error: Cannot write screen file");
  EXPECT_EQ(read_file(path("target")), "mine");

  // Our own link, or one in a folder that is not shared, is followed as before.
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);
  menu("/SaveScr", "Esc");
  EXPECT_EQ(read_file(path("target")).size(), 4096u);
}

// The screen holds whatever the user had on it: the file is theirs alone, and a file that
// another user planted under the name in a shared folder is not written into for them to
// read.
TEST_F(ScreenFile, TheScreenFileIsForItsUserAlone) {
  const mode_t mask = ::umask(022);
  menu("/SaveScr", "Esc");
  ::umask(mask);
  struct stat st {};
  ASSERT_EQ(::stat(path("QXSCREEN.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
  const std::string shared = make_shared_folder();
  ASSERT_TRUE(as_other_user([&] {
    const int fd = ::open((shared + "/QXSCREEN.DAT").c_str(), O_WRONLY | O_CREAT, 0666);
    return fd >= 0 && ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  }));
  file("m.mnu", "#SaveScr=" + shared + "/QXSCREEN.DAT\n30\n10\nTitle\nOne\n");
  const Outcome w = pelmora({"@m.mnu", "/SaveScr"}, "shot Esc");
  EXPECT_EQ(w.shots[0].text(1, 2, 39), "Pelmora error: Cannot write screen file");
  EXPECT_EQ(read_file(shared + "/QXSCREEN.DAT"), "");
}

// A full disk part way through the file: the screen file of an earlier run stays whole.
// No photographs: they would not fit either, and a lost one fails the run.
TEST_F(ScreenFile, AFullDiskLeavesTheEarlierScreenFileWhole) {
  const std::string earlier = pattern_screen(6);
  file("QXSCREEN.DAT", earlier);
  const Outcome r = run_headless_on_full_disk("pelmora", dir, {"30", "10", "Title", "One", "/SaveScr"},
                                              "Esc", "", 7);
  EXPECT_EQ(r.result.exit_code, 0) << r.result.err;
  EXPECT_EQ(read_file(path("QXSCREEN.DAT")), earlier);
}

}  // namespace
}  // namespace help_test
