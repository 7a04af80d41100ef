// The file services: the directory search (which names match, in what order), the
// whole reads and writes on a descriptor, and the replacement of a whole file (on a full
// disk, in a shared folder where another user plants names, and killed part way).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "other_user.h"
#include "platform/system/files.h"
#include "platform/system/files_detail.h"

namespace {

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/pelmora-files-XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  void make_file(const std::string& name, const std::string& text) {
    std::ofstream(dir_ + "/" + name, std::ios::binary) << text;
  }
  std::vector<std::string> matches(const std::string& mask) {
    std::vector<std::string> names;
    pc::FileSearch search;
    for (bool found = search.first((dir_ + "/" + mask).c_str()); found; found = search.next())
      names.push_back(search.name());
    return names;
  }
  std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> names_in(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(dir))
      names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string dir_;
};

mode_t mode_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Runs the replacement in a child whose files may not grow past limit bytes: a write
// beyond it fails as on a full disk (EFBIG, the signal ignored). True when it succeeded.
bool replace_with_limit(const std::string& path, const std::string& data, rlim_t limit) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit small{limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &small);
    ::_exit(pc::replace_file(path.c_str(), data.data(), data.size(), 0666, true) ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The writer takes the hidden named file instead of the unnamed one while this lives.
class NamedTempOnly {
 public:
  explicit NamedTempOnly(bool on) { pc::files_detail::writer_seams().named_temp_only = on; }
  ~NamedTempOnly() { pc::files_detail::writer_seams().named_temp_only = false; }
  NamedTempOnly(const NamedTempOnly&) = delete;
  NamedTempOnly& operator=(const NamedTempOnly&) = delete;
};

bool has_unnamed_files(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

// Runs the replacement in a child that is killed (SIGKILL) once the new content is whole
// on the disk and before it has the file's name: the worst moment for a kill.
void replace_and_die_before_the_name(const std::string& path, const std::string& data,
                                     bool named_temp_only) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    pc::files_detail::writer_seams().named_temp_only = named_temp_only;
    pc::files_detail::writer_seams().on_written = [] { ::raise(SIGKILL); };
    ::umask(0);
    pc::replace_file(path.c_str(), data.data(), data.size(), 0666, true);
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

TEST_F(FilesTest, SearchListsOrdinaryFilesSortedWithoutHiddenNames) {
  make_file("b.txt", "12345");
  make_file("a.txt", "");
  make_file("c.dat", "x");
  make_file(".hidden.txt", "x");
  std::filesystem::create_directory(dir_ + "/d.txt");
  std::filesystem::create_symlink(dir_ + "/c.dat", dir_ + "/e.txt");
  ::mkfifo((dir_ + "/f.txt").c_str(), 0600);
  std::filesystem::create_symlink(dir_ + "/d.txt", dir_ + "/g.txt");     // to a folder
  std::filesystem::create_symlink(dir_ + "/gone.txt", dir_ + "/h.txt");  // to nothing
  using Names = std::vector<std::string>;
  EXPECT_EQ(matches("*.*"), (Names{"a.txt", "b.txt", "c.dat", "e.txt"}));
  EXPECT_EQ(matches("*.txt"), (Names{"a.txt", "b.txt", "e.txt"}));
  EXPECT_EQ(matches("?.dat"), (Names{"c.dat"}));
  EXPECT_EQ(matches("*.none"), Names{});

  pc::FileSearch search;
  ASSERT_TRUE(search.first((dir_ + "/b.*").c_str()));
  EXPECT_EQ(search.size(), 5u);
  EXPECT_FALSE(search.next());
  EXPECT_FALSE(search.first((dir_ + "/no-such-folder/*.*").c_str()));
}

// The sort compares names eight bytes at a time: names that agree over one or more whole
// steps, end at a step's edge or inside it, or hold bytes above 127 come out in byte order.
TEST(NameListTest, SortsInByteOrder) {
  std::vector<std::string> names = {
      "file0000010.txt", "file0000001.txt", "file000000", "file0000001", "abcdefgh",
      "abcdefg",         "abcdefghi",       "abcdefgh\xFF", "abcdefgh ", "\xC3\xA9t\xC3\xA9",
      "Zebra",           "a",               "B",             "same-prefix-for-sixteen-A",
      "same-prefix-for-sixteen-",           "same-prefix-for-sixteen-B", "~",  "b"};
  for (int i = 0; i < 300; ++i) names.push_back("many" + std::to_string(i * 7919 % 300));
  pc::NameList list;
  for (const std::string& name : names) list.add(name);
  list.sort();
  std::sort(names.begin(), names.end());  // std::string compares bytes as unsigned
  ASSERT_EQ(list.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list[i], names[i]) << i;

  list.keep_if([](const char* name) { return name[0] != 'm'; });
  EXPECT_EQ(list.size(), names.size() - 300);
  EXPECT_STREQ(list[list.size() - 1], "\xC3\xA9t\xC3\xA9");
}

// A list of many steps of work is split and sorted part by part, asking the caller between
// steps whether to give up: the order is whole when it never does, and the sort ends at
// the first yes.
TEST(NameListTest, ABigSortAsksToGiveUpAndStopsAtYes) {
  std::vector<std::string> names;
  for (int i = 0; i < 100000; ++i)  // runs of equal first eight bytes, in no order
    names.push_back("prefix" + std::to_string(i * 7919 % 100000));
  pc::NameList list;
  for (const std::string& name : names) list.add(name);
  int asked = 0;
  EXPECT_TRUE(list.sort([&] { return ++asked < 0; }));
  EXPECT_GT(asked, 2);
  std::sort(names.begin(), names.end());
  ASSERT_EQ(list.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) ASSERT_EQ(list[i], names[i]) << i;

  asked = 0;
  EXPECT_FALSE(list.sort([&] { return ++asked == 2; }));
  EXPECT_EQ(asked, 2);
}

TEST_F(FilesTest, ASearchGivenUpFindsNothing) {
  make_file("a.txt", "x");
  pc::FileSearch search;
  EXPECT_FALSE(search.first((dir_ + "/*").c_str(), [] { return true; }));
  EXPECT_TRUE(search.given_up());
  EXPECT_FALSE(search.next());
  EXPECT_TRUE(search.first((dir_ + "/*").c_str(), [] { return false; }));
  EXPECT_FALSE(search.given_up());
}

TEST_F(FilesTest, WholeReadsAndWrites) {
  const std::string path = dir_ + "/data";
  const std::string data(100000, 'x');  // more than a pipe or one write may take at once
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(pc::write_all(fd, data.data(), data.size()));
  ::close(fd);

  std::string back(data.size() + 10, '\0');
  fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_EQ(pc::read_all(fd, back.data(), back.size()), static_cast<ssize_t>(data.size()));
  ::close(fd);
  EXPECT_EQ(back.substr(0, data.size()), data);

  fd = ::open(path.c_str(), O_RDONLY);
  EXPECT_FALSE(pc::write_all(fd, "x", 1));
  ::close(fd);
  EXPECT_EQ(pc::read_all(-1, back.data(), 1), -1);
}

TEST_F(FilesTest, AReplacedFileIsWholeOrUntouched) {
  using Names = std::vector<std::string>;
  const std::string path = dir_ + "/sel";
  const mode_t mask = ::umask(022);
  EXPECT_TRUE(pc::replace_file(path.c_str(), "new\n", 4, 0600, false));
  EXPECT_EQ(read(path), "new\n");
  EXPECT_EQ(mode_of(path), 0600u);
  ::chmod(path.c_str(), 0640);
  // keep_mode: the file replaced keeps its permissions; otherwise the new file has mode.
  EXPECT_TRUE(pc::replace_file(path.c_str(), "kept", 4, 0666, true));
  EXPECT_EQ(mode_of(path), 0640u);
  EXPECT_TRUE(pc::replace_file(path.c_str(), "mine", 4, 0600, false));
  EXPECT_EQ(mode_of(path), 0600u);
  EXPECT_TRUE(pc::replace_file((dir_ + "/fresh").c_str(), "", 0, 0666, true));
  EXPECT_EQ(mode_of(dir_ + "/fresh"), 0644u);
  ::umask(mask);

  // A full disk part way through: the old content stays and nothing is left beside it.
  const std::string old_list = "A.TXT\nB.TXT\n";
  const std::string long_list(10000, 'x');
  make_file("sel", old_list);
  EXPECT_FALSE(replace_with_limit(path, long_list, 4096));
  EXPECT_EQ(read(path), old_list);
  EXPECT_FALSE(replace_with_limit(dir_ + "/none", long_list, 4096));
  EXPECT_EQ(names_in(dir_), (Names{"fresh", "sel"}));
  EXPECT_TRUE(replace_with_limit(path, "short", 4096));
  EXPECT_EQ(read(path), "short");

  // A device is written, not replaced; a folder, a missing folder or a pipe without a
  // reader is a failure at once.
  EXPECT_TRUE(pc::replace_file("/dev/null", "x", 1, 0666, true));
  EXPECT_FALSE(pc::replace_file("/dev/full", "x", 1, 0666, true));
  EXPECT_FALSE(pc::replace_file(dir_.c_str(), "x", 1, 0666, true));
  EXPECT_FALSE(pc::replace_file((dir_ + "/no/such").c_str(), "x", 1, 0666, true));
  ASSERT_EQ(::mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
  EXPECT_FALSE(pc::replace_file((dir_ + "/pipe").c_str(), "x", 1, 0666, true));

  // A link of our own is followed: the file it names is replaced, the link stays.
  make_file("target", "old");
  ::unlink(path.c_str());
  ASSERT_EQ(::symlink("target", path.c_str()), 0);
  EXPECT_TRUE(pc::replace_file(path.c_str(), "through", 7, 0666, true));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_EQ(read(dir_ + "/target"), "through");
}

// The unnamed file has no name to leave behind: a kill at any moment before the end
// leaves the old file whole, or no file, and nothing beside it.
TEST_F(FilesTest, AWriterKilledPartWayLeavesNothingBehind) {
  if (!has_unnamed_files(dir_)) GTEST_SKIP() << "the file system has no unnamed files";
  const std::string big(1 << 20, 'n');
  make_file("sel", "old\n");
  replace_and_die_before_the_name(dir_ + "/sel", big, false);
  replace_and_die_before_the_name(dir_ + "/new", big, false);
  EXPECT_EQ(names_in(dir_), std::vector<std::string>{"sel"});
  EXPECT_EQ(read(dir_ + "/sel"), "old\n");
}

// Without unnamed files, what a kill leaves is the hidden file, and only its owner may
// read it, whatever the umask and the mode asked for.
TEST_F(FilesTest, TheHiddenFileIsItsOwnersAloneUntilItIsWhole) {
  make_file("sel", "old\n");
  replace_and_die_before_the_name(dir_ + "/sel", "A.TXT\n", true);
  const std::vector<std::string> names = names_in(dir_);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0].rfind(".sel.", 0), 0u) << names[0];
  EXPECT_EQ(mode_of(dir_ + "/" + names[0]), 0600u);
  EXPECT_EQ(read(dir_ + "/sel"), "old\n");
}

// Both ways give the file the same mode, and the owner is kept for root.
TEST_F(FilesTest, BothWaysGiveTheSameModeAndOwner) {
  struct Case {
    const char* what;
    mode_t umask, old_mode;  // old_mode 0: no file there before
    mode_t mode;
    bool keep;
    mode_t expected;
  } cases[] = {
      {"new, the umask applied", 022, 0, 0666, true, 0644},
      {"new and private", 022, 0, 0600, false, 0600},
      {"a stricter umask", 077, 0, 0666, true, 0600},
      {"the old file's permissions kept", 022, 0640, 0666, true, 0640},
      {"the old file's permissions not kept", 022, 0644, 0600, false, 0600},
  };
  for (const bool named : {false, true}) {
    const NamedTempOnly way(named);
    for (const Case& c : cases) {
      const std::string path = dir_ + "/f";
      ::unlink(path.c_str());
      if (c.old_mode != 0) {
        make_file("f", "old");
        ::chmod(path.c_str(), c.old_mode);
      }
      const mode_t mask = ::umask(c.umask);
      EXPECT_TRUE(pc::replace_file(path.c_str(), "new", 3, c.mode, c.keep)) << c.what;
      ::umask(mask);
      EXPECT_EQ(read(path), "new") << c.what;
      EXPECT_EQ(mode_of(path), c.expected) << c.what << (named ? ", named" : ", unnamed");
      EXPECT_EQ(names_in(dir_), std::vector<std::string>{"f"}) << c.what;
    }
    if (::geteuid() != 0) continue;
    const std::string theirs = dir_ + "/theirs";
    make_file("theirs", "old");
    ASSERT_EQ(::chown(theirs.c_str(), testing_support::OTHER_UID, testing_support::OTHER_UID), 0);
    EXPECT_TRUE(pc::replace_file(theirs.c_str(), "new", 3, 0666, true));
    struct stat st {};
    ::stat(theirs.c_str(), &st);
    EXPECT_EQ(st.st_uid, testing_support::OTHER_UID) << (named ? "named" : "unnamed");
    ::unlink(theirs.c_str());
  }
}

// In a world-writable sticky folder another user plants the name we are about to write:
// a link to one of our files, or a file of their own that they then read. Neither is
// written through or replaced; our own names there are written as anywhere.
TEST_F(FilesTest, NamesPlantedInASharedFolderAreNeitherReplacedNorWrittenThrough) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
  const std::string shared = testing_support::make_shared_folder();
  const std::string victim = dir_ + "/victim";
  make_file("victim", "secret");
  ASSERT_TRUE(testing_support::as_other_user([&] {
    const int fd = ::open((shared + "/theirs").c_str(), O_WRONLY | O_CREAT, 0666);
    return ::symlink(victim.c_str(), (shared + "/link").c_str()) == 0 && fd >= 0 &&
           ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  }));
  EXPECT_FALSE(pc::replace_file((shared + "/link").c_str(), "screen", 6, 0600, false));
  EXPECT_EQ(errno, EPERM);
  EXPECT_FALSE(pc::replace_file((shared + "/theirs").c_str(), "screen", 6, 0600, false));
  EXPECT_EQ(read(victim), "secret");
  EXPECT_EQ(read(shared + "/theirs"), "");
  EXPECT_TRUE(std::filesystem::is_symlink(shared + "/link"));
  EXPECT_EQ(names_in(shared), (std::vector<std::string>{"link", "theirs"}));

  EXPECT_TRUE(pc::replace_file((shared + "/mine").c_str(), "ok", 2, 0600, false));
  EXPECT_EQ(read(shared + "/mine"), "ok");
}

// The attacker plants the link while the writer works: there is no look and then a
// separate open for them to slip between, so the victim is never written, whoever wins.
TEST_F(FilesTest, ALinkPlantedDuringTheWriteIsNeverFollowed) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
  const std::string shared = testing_support::make_shared_folder();
  const std::string victim = dir_ + "/victim";
  const std::string name = shared + "/QXSCREEN.DAT";
  make_file("victim", "secret");
  const pid_t attacker = ::fork();
  if (attacker == 0) {
    if (testing_support::become_other_user())
      for (;;) ::symlink(victim.c_str(), name.c_str());
    ::_exit(1);
  }
  for (int i = 0; i < 300; ++i) {
    ::unlink(name.c_str());
    pc::replace_file(name.c_str(), "screen", 6, 0600, false);
  }
  ::kill(attacker, SIGKILL);
  ::waitpid(attacker, nullptr, 0);
  EXPECT_EQ(read(victim), "secret");
}

}  // namespace
