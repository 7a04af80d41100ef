// DirPick as a script sees it: the usage text, the error boxes, the exit codes and the
// selection file byte for byte, names no shell would like, and the mouse.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "other_user.h"
#include "pick_run.h"

namespace {

using namespace pick_run;
using testing_support::read_file;
using testing_support::write_file;

const std::string kUsage =
    "\nDirPick v1.00\xC3\x9F\n"
    "\nUseage:\n\tDIRPICK x y target_path output_filespec\n\n"
    "\tWrites file <output_filespec> with filenames\n"
    "\tselected from directory <target_path>.\n\n";

std::vector<std::string> folder_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) names.push_back(e.path().filename());
  return names;
}

bool exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

TEST(PickUsage, WrongArgumentCountsPrintTheUsageWithoutADisplay) {
  const std::vector<std::vector<std::string>> arg_lists{
      {}, {"1", "2", "*"}, {"1", "2", "*", "out", "extra"}};
  for (const auto& args : arg_lists) {
    // No terminal and no headless display: the text still comes, nothing else does.
    const auto r = testing_support::run_program(testing_support::bin_path("dirpick"), args,
                                                {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 1) << args.size();
    EXPECT_EQ(r.out, kUsage);
    EXPECT_EQ(r.err, "");
  }
}

TEST(PickErrors, NothingFoundShowsItsBoxAndEndsWithZero) {
  const std::string dir = folder_with({"a.txt"});
  ::mkdir((dir + "/sub").c_str(), 0755);
  write_file(dir + "/sub/inside.txt", "");
  for (const std::string pattern : {"*.doc", "sub", "sub/", "missing/*"}) {
    const PickRun run = run_pick(dir, {"10", "5", pattern, "out.txt"}, "shot Enter");
    EXPECT_EQ(run.result.exit_code, 0) << pattern;
    EXPECT_EQ(run.result.out, "\a") << pattern;
    ASSERT_EQ(run.shots.size(), 1u) << pattern << run.result.err;
    const Photo& p = run.shots[0];
    const std::string message = "No files of description [" + pattern + "] found.";
    const int length = static_cast<int>(message.size());
    // The box from column 8, line 3 to column 15 + length, line 9; its frame two columns
    // and one line inside.
    EXPECT_EQ(p.ch(10, 4), 0xC9) << pattern;
    EXPECT_EQ(p.ch(13 + length, 8), 0xBC) << pattern;
    EXPECT_EQ(p.text(11, 4, 9), "\265 Error \306");
    EXPECT_EQ(p.text(11, 8, 27), "\265 Press a key to continue \306");
    EXPECT_EQ(p.text(12, 6, length), message);
    EXPECT_TRUE(attrs_are(p, 8, 3, 8 + length, WINDOW));
    EXPECT_TRUE(attrs_are(p, 10, 10, 8 + length, SHADOW));
    EXPECT_FALSE(exists(dir + "/out.txt"));
    // The box is gone afterwards.
    EXPECT_TRUE(attrs_are(run.end, 1, 4, 80, PLAIN));
  }
}

TEST(PickErrors, ALongPathStaysOnTheScreenAndAClickClosesTheBox) {
  const std::string dir = folder_with({"a.txt"});
  const std::string pattern = "a-long-folder-name-nobody-has/" + std::string(30, 'x') + "*";
  const PickRun run = run_pick(dir, {"1", "1", pattern, "out.txt"}, "shot click:40,12");
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 1u);
  const Photo& p = run.shots[0];
  const std::string message = "No files of description [" + pattern + "] found.";
  EXPECT_EQ(p.text(12, 6, 65), message.substr(0, 64) + "\xAF");
  EXPECT_EQ(p.ch(78, 4), 0xBB);
  EXPECT_EQ(p.ch(78, 8), 0xBC);
  EXPECT_TRUE(attrs_are(p, 8, 9, 73, WINDOW));  // no room for a shadow: none
}

TEST(PickSelection, FilesByteForByteAndTheExitCodes) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* keys;
    int code;
    std::string selection;  // "-" for no file written
  } cases[] = {
      {"one file, marked", {"only.txt"}, "Ins F10", 1, "only.txt\n"},
      {"list order, whatever order they were marked in", {"b", "a", "c"},
       "End Ins Home Ins F10", 1, "a\nc\n"},
      {"marked twice is unmarked", {"a", "b"}, "Ins Ins Down Ins F10", 1, "b\n"},
      {"Space marks and unmarks as Ins does", {"a", "b", "c"},
       "Space Space Down Space Down Ins Up Up Ins Space F10", 1, "b\nc\n"},
      {"past the first page", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11",
                               "12"},
       "End Ins PgUp Ins F10", 1, "03\n12\n"},
      {"Esc writes nothing", {"a", "b"}, "Ins Esc", 0, "-"},
      {"Enter only beeps", {"a", "b"}, "Ins Enter Left Right F10", 1, "a\n"},
  };
  for (const Case& c : cases) {
    const std::string dir = folder_with(c.files);
    const PickRun run = run_pick(dir, {"1", "1", "*", "out.txt"}, c.keys);
    EXPECT_EQ(run.result.exit_code, c.code) << c.what << run.result.err;
    if (c.selection == "-") EXPECT_FALSE(exists(dir + "/out.txt")) << c.what;
    else EXPECT_EQ(read_file(dir + "/out.txt"), c.selection) << c.what;
  }
}

TEST(PickSelection, EnterLeftAndRightBeep) {
  const PickRun run = run_pick(folder_with({"a"}), {"1", "1", "*", "out.txt"},
                               "Enter Left Right Up Down Home End PgUp PgDn Esc");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(run.result.out, std::string(9, '\a'));
}

TEST(PickSelection, NothingMarkedLeavesTheOldFileAlone) {
  const std::string dir = folder_with({"a", "b"});
  write_file(dir + "/out.txt", "from an earlier run\r\n");
  const PickRun run = run_pick(dir, {"1", "1", "*", "out.txt"}, "F10 shot Enter");
  EXPECT_EQ(run.result.exit_code, 0);
  EXPECT_EQ(read_file(dir + "/out.txt"), "from an earlier run\r\n");
  ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
  EXPECT_EQ(run.shots[0].text(12, 6, 28), "No files have been selected.");
  EXPECT_EQ(run.result.out, "\a");
}

TEST(PickSelection, AFileThatCannotBeWrittenShowsItsBoxAndEndsWithZero) {
  const std::string dir = folder_with({"a", "b"});
  ::mkdir((dir + "/folder").c_str(), 0755);
  for (const std::string out : {"no-such-folder/out.txt", "folder", "/dev/full"}) {
    const PickRun run = run_pick(dir, {"1", "1", "*", out}, "Ins F10 shot Enter");
    EXPECT_EQ(run.result.exit_code, 0) << out << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u) << out;
    EXPECT_EQ(run.shots[0].text(12, 6, 48), "Can't open transaction file. Operation aborting.")
        << out;
  }
  EXPECT_FALSE(exists(dir + "/no-such-folder"));
}

// Forty long names make a list of more than 4096 bytes: the disk fills part way through.
TEST(PickSelection, AFullDiskLeavesTheEarlierSelectionWhole) {
  std::vector<std::string> names;
  for (int i = 10; i < 50; ++i) names.push_back("file-" + std::to_string(i) + std::string(110, 'n'));
  const std::string dir = folder_with(names);
  const std::string old_list = "file-10" + std::string(110, 'n') + "\nfile-11\n";
  write_file(dir + "/sel", old_list);
  std::string keys;
  for (int i = 0; i < 40; ++i) keys += "Ins Down ";
  const testing_support::TempDir shots;
  const auto run = testing_support::run_headless_on_full_disk(
      "dirpick", dir, {"1", "1", "file-*", "sel"}, keys + "F10 shot Enter", shots.path() + "/shot", 8);
  EXPECT_EQ(run.result.exit_code, 0) << run.result.err;
  ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
  EXPECT_EQ(run.shots[0].text(12, 6, 48), "Can't open transaction file. Operation aborting.");
  EXPECT_EQ(read_file(dir + "/sel"), old_list);
  EXPECT_EQ(folder_names(dir).size(), names.size() + 1);
}

// Another user plants the selection file's name in a shared folder: a link to one of our
// files, or a file of their own they can read. Neither is written; the box tells.
TEST(PickSelection, NamesPlantedInASharedFolderAreNotWritten) {
  if (::geteuid() != 0) GTEST_SKIP() << "planting as another user needs root";
  const std::string dir = folder_with({"a", "b"});
  const std::string shared = testing_support::make_shared_folder();
  write_file(dir + "/victim", "precious\n");
  ASSERT_TRUE(testing_support::as_other_user([&] {
    const int fd = ::open((shared + "/theirs").c_str(), O_WRONLY | O_CREAT, 0666);
    return ::symlink((dir + "/victim").c_str(), (shared + "/sel").c_str()) == 0 && fd >= 0 &&
           ::fchmod(fd, 0666) == 0 && ::close(fd) == 0;
  }));
  for (const std::string name : {"sel", "theirs"}) {
    const PickRun run = run_pick(dir, {"1", "1", "?", shared + "/" + name}, "Ins F10 shot Enter");
    EXPECT_EQ(run.result.exit_code, 0) << name << run.result.err;
    ASSERT_EQ(run.shots.size(), 1u) << name;
    EXPECT_EQ(run.shots[0].text(12, 6, 48), "Can't open transaction file. Operation aborting.");
  }
  EXPECT_EQ(read_file(dir + "/victim"), "precious\n");
  EXPECT_EQ(read_file(shared + "/theirs"), "");

  // A name of our own there is written as anywhere, with the usual permissions.
  const mode_t mask = ::umask(022);
  const PickRun mine = run_pick(dir, {"1", "1", "?", shared + "/mine"}, "Ins F10");
  ::umask(mask);
  EXPECT_EQ(mine.result.exit_code, 1) << mine.result.err;
  EXPECT_EQ(read_file(shared + "/mine"), "a\n");
  struct stat st {};
  ::stat((shared + "/mine").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST(PickScan, OnlyOrdinaryFilesAndLinksToThemAreListed) {
  const std::string dir = folder_with({"plain", "Upper", "zz", ".hidden"});
  ::mkdir((dir + "/folder").c_str(), 0755);
  ::mkfifo((dir + "/pipe").c_str(), 0600);
  ASSERT_EQ(::symlink("plain", (dir + "/link").c_str()), 0);
  ASSERT_EQ(::symlink("nowhere", (dir + "/dangling").c_str()), 0);
  ASSERT_EQ(::symlink("folder", (dir + "/dirlink").c_str()), 0);
  // Every name marked: what is listed is what is written.
  const PickRun run =
      run_pick(dir, {"1", "1", "*.*", "out.txt"}, "Ins Down Ins Down Ins Down Ins F10");
  EXPECT_EQ(run.result.exit_code, 1) << run.result.err;
  EXPECT_EQ(read_file(dir + "/out.txt"), "Upper\nlink\nplain\nzz\n");

  // A folder and a pattern: only the names there, written without the folder.
  const PickRun sub = run_pick(dir + "/..", {"1", "1", dir + "/*l*", dir + "/sel"}, "Ins Down Ins F10");
  EXPECT_EQ(sub.result.exit_code, 1) << sub.result.err;
  EXPECT_EQ(read_file(dir + "/sel"), "link\nplain\n");
}

// A file of 5 GiB (sparse: it takes no room) is listed like any other: on a 32-bit
// processor too, where a build without 64-bit file offsets fails its stat (EOVERFLOW).
TEST(PickScan, AFileOverFourGiBIsListed) {
  const std::string dir = folder_with({"small"});
  const int fd = ::open((dir + "/huge").c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const bool grown = ::ftruncate(fd, off_t{5} << 30) == 0;
  ::close(fd);
  if (!grown) GTEST_SKIP() << "this file system holds no file of 5 GiB";
  const PickRun run = run_pick(dir, {"1", "1", "*.*", "out.txt"}, "Ins Down Ins F10");
  EXPECT_EQ(run.result.exit_code, 1) << run.result.err;
  EXPECT_EQ(read_file(dir + "/out.txt"), "huge\nsmall\n");
}

TEST(PickScan, HostileNamesAreShownInTheirCellsAndWrittenWhole) {
  const std::string long_name(255, 'L');  // the longest name the file system takes
  std::string long_utf8;
  for (int i = 0; i < 127; ++i) long_utf8 += "\xC3\xA9";  // 127 characters, 254 bytes
  const std::vector<std::string> names{
      "with  blanks .txt", "it's \"quoted\" $(x) `y`", "-n", "Gr\xC3\xBC\xC3\x9F" "e",
      "bad\xFF\xFEname", long_name, long_utf8, "new\nline", "tab\there"};
  const std::string dir = folder_with(names);
  std::string keys = "shot";
  for (int i = 0; i < 7; ++i) keys += " Ins Down";
  keys += " F10";
  const PickRun run = run_pick(dir, {"1", "1", "*", "out.txt"}, keys);
  ASSERT_EQ(run.result.exit_code, 1) << run.result.err;
  // Sorted by their bytes; the two names with control characters are not listed.
  EXPECT_EQ(read_file(dir + "/out.txt"),
            "-n\nGr\xC3\xBC\xC3\x9F" "e\n" + long_name + "\nbad\xFF\xFEname\nit's \"quoted\" $(x) `y`\n"
            "with  blanks .txt\n" + long_utf8 + "\n");
  ASSERT_EQ(run.shots.size(), 1u);
  const Photo& p = run.shots[0];
  EXPECT_EQ(p.text(4, 4, 34), row("-n"));
  EXPECT_EQ(p.text(4, 5, 34), row("Gr\x81\xE1" "e"));
  EXPECT_EQ(p.text(4, 6, 34), row(std::string(31, 'L') + "\xAF"));
  EXPECT_EQ(p.text(4, 7, 34), row("bad\xFF\xFEname"));
  EXPECT_EQ(p.text(4, 10, 34), row(std::string(31, '\x82') + "\xAF"));
  EXPECT_EQ(p.ch(3, 11), 0xC8);  // seven rows: the bottom border follows the last one
}

TEST(PickMouse, FirstPressMovesSecondTogglesAndTheLabelsAct) {
  // At column 10, line 5: rows from line 8, columns 13 to 46; Cont at 24 to 33 on the
  // bottom border (line 11 for three rows), Abort from 35, Help from 14. The selection
  // files go elsewhere, so the folder keeps its three names.
  const std::string dir = folder_with({"a", "b", "c"});
  const std::string out = testing_support::make_temp_dir();
  const PickRun run = run_pick(dir, {"10", "5", "*", out + "/1"},
                               "click:20,10 click:20,10 click:40,8 click:40,8 shot click:28,11");
  EXPECT_EQ(run.result.exit_code, 1) << run.result.err;
  EXPECT_EQ(read_file(out + "/1"), "a\nc\n");
  ASSERT_EQ(run.shots.size(), 1u);
  EXPECT_TRUE(attrs_are(run.shots[0], 13, 8, 34, MARKED_BAR));
  EXPECT_TRUE(attrs_are(run.shots[0], 13, 10, 34, MARKED));

  const PickRun abort_label = run_pick(dir, {"10", "5", "*", out + "/2"}, "Ins click:40,11");
  EXPECT_EQ(abort_label.result.exit_code, 0) << abort_label.result.err;
  const PickRun right = run_pick(dir, {"10", "5", "*", out + "/3"}, "Ins rclick:1,1");
  EXPECT_EQ(right.result.exit_code, 0) << right.result.err;
  EXPECT_FALSE(exists(out + "/2") || exists(out + "/3"));
  const PickRun help =
      run_pick(dir, {"10", "5", "*", out + "/4"}, "click:15,11 shot click:20,9 shot Esc");
  ASSERT_EQ(help.shots.size(), 2u) << help.result.err;
  EXPECT_EQ(help.shots[0].text(11, 4, 8), "\265 Help \306");
  // The click that closed help, over the list's second row, did nothing else.
  EXPECT_TRUE(attrs_are(help.shots[1], 13, 8, 34, BAR));
}

TEST(PickMouse, AHeldDownArrowRunsToTheEndAndThenBeeps) {
  // Fifteen files at column 10, line 5: the down arrow at column 47, line 17. Each pass
  // of a held button is one step of the script.
  const std::string dir = folder_with(numbered(15));
  std::string keys = "press:47,17";
  for (int i = 0; i < 16; ++i) keys += " tick:0";
  keys += " shot release Esc";
  const PickRun run = run_pick(dir, {"10", "5", "*", "out.txt"}, keys);
  ASSERT_EQ(run.shots.size(), 1u) << run.result.err;
  EXPECT_EQ(run.shots[0].text(13, 17, 34), row("file15.txt"));
  EXPECT_TRUE(attrs_are(run.shots[0], 13, 17, 34, BAR));
  EXPECT_GE(run.result.out.size(), 1u);  // at the end, each further pass beeps
  EXPECT_EQ(run.result.out, std::string(run.result.out.size(), '\a'));
}

}  // namespace
