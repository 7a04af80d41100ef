// Pelmora as a script runs it: the usage text, its error messages and the exit codes of
// menus shown with /NoWait in the headless display.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace {

using namespace testing_support;

const char USAGE[] =
    "Pelmora v4.00.00  Usage:\n\n"
    "  PELMORA column line title item item [item...] [[/switch]...]\n"
    "  PELMORA @FileName.ext [[/switch]...]\n\n"
    "  Switches: /Keep /NoRedraw /NoBar /+n /NoWait /Message /LastItem /Beep\n"
    "            /SaveScr /GetScr\n"
    "  Hot keys: preceed unique hot key with ~\n\n"
    "  Menu File Format:\n"
    "  # comment(s)\n"
    "  #directive  (see next line)\n"
    "  #[Window n] [BackDrop \"text\"] [Clock] [ExitY n] [Help=filespec]\n"
    "              [SaveScr=filespec] [StatusBar] [AltX=n]  (One per line)\n"
    "  column (upper left X)\n"
    "  line   (upper left Y)\n"
    "  title  (use ; if no title)\n"
    "  [!n:]item  (where n is an optional user specified errorlevel)\n"
    "  [!n:]item[|StatusBarText][>[!]HelpFileSpec] or [<[!]ExternalHelpArg]\n"
    "  ...\n\n"
    "  Environment variables may be used in/as the title and items: %EnvVar%\n";

// No display of any kind: the program runs without a terminal (run_program detaches it).
const EnvList NO_DISPLAY = {{"PELMORA_DISPLAY", ""}};

RunResult pelmora(const std::vector<std::string>& args, const EnvList& env = NO_DISPLAY,
                  const std::string& cwd = "") {
  return run_program(bin_path("pelmora"), args, env, "", cwd, 5000);
}

class PelmoraProgram : public testing::Test {
 protected:
  std::string menu_file(const std::string& name, const std::string& content) {
    return folder.file(name, content);
  }
  TempDir folder;
  const std::string dir = folder.path();
};

TEST(PelmoraUsage, TooFewArgumentsGiveTheUsageWithoutADisplay) {
  const std::vector<std::vector<std::string>> arg_lists = {
      {}, {"menu.mnu"}, {"10", "5"}, {"10", "5", "Title"}};
  for (const auto& args : arg_lists) {
    const RunResult r = pelmora(args);
    EXPECT_EQ(r.exit_code, 0) << args.size();
    EXPECT_EQ(r.out, USAGE) << args.size();
    EXPECT_EQ(r.err, "") << args.size();
  }
}

TEST_F(PelmoraProgram, MissingFileMessageAtTheCursor) {
  const std::string shots = dir + "/shot";
  const RunResult r = pelmora({"@missing.mnu", "/NoWait"}, headless_env("", shots), dir);
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "");
  Photo photo;
  ASSERT_TRUE(photo.load(shots + "-end.scr"));
  const std::string message = "Pelmora error: Cannot open input file \"missing.mnu\".";
  EXPECT_EQ(photo.text(1, 2, static_cast<int>(message.size())), message) << photo.dump();
  EXPECT_EQ(photo.text(1, 3, 10), std::string(10, ' '));

  // With no display at all the message still reaches the user.
  const RunResult bare = pelmora({"@missing.mnu"}, NO_DISPLAY, dir);
  EXPECT_EQ(bare.exit_code, 0);
  EXPECT_NE(bare.err.find("Pelmora error: Cannot open input file \"missing.mnu\"."),
            std::string::npos);
}

// Only an ordinary file is a menu file: /dev/zero never ends and a pipe may never be
// written, so both are refused at once, as a folder is, with the missing file's message.
TEST_F(PelmoraProgram, OnlyAnOrdinaryFileIsAMenuFile) {
  ::mkfifo((dir + "/pipe").c_str(), 0600);
  ::mkdir((dir + "/folder").c_str(), 0700);
  for (const std::string& name : {std::string("/dev/zero"), dir + "/pipe", dir + "/folder"}) {
    const std::string shots = dir + "/shot";
    const RunResult r = pelmora({"@" + name, "/NoWait"}, headless_env("", shots), dir);
    EXPECT_EQ(r.exit_code, 0) << name;
    Photo photo;
    ASSERT_TRUE(photo.load(shots + "-end.scr")) << name;
    const std::string message = "Pelmora error: Cannot open input file \"" + name + "\".";
    EXPECT_EQ(photo.text(1, 2, static_cast<int>(message.size())), message) << name;
  }
}

// A menu file of one line of 64 MB: read in pieces of an item's length, in bounded
// memory (60 MB of address space in all), the line spills into more items than a menu
// holds, which ends the reading with its message.
TEST_F(PelmoraProgram, AnOverlongLineIsReadInBoundedMemory) {
#if defined(PELMORA_EMULATED)
  GTEST_SKIP() << "under emulation only: qemu-user itself needs more than the 60 MB of "
                  "address space the bound is checked with";
#endif
  const std::string path = menu_file("long.mnu", "1\n1\nT\n" + std::string(64 << 20, 'x') + "\n");
#if defined(__SANITIZE_ADDRESS__)
  // AddressSanitizer maps terabytes of shadow: there the reading is checked, and the bound
  // by the plain build.
  const std::string limit;
#else
  const std::string limit = "ulimit -v 61440; ";
#endif
  const RunResult r = run_program(
      "/bin/sh", {"-c", limit + "exec \"$0\" \"$@\"", bin_path("pelmora"), "@" + path, "/NoWait"},
      NO_DISPLAY, "", dir, 10000);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.out, "\nPelmora error: Too many items (at most 96)\n");
}

TEST_F(PelmoraProgram, DefinitionErrorsEndBeforeAnythingIsShown) {
  std::string many = "1\n1\nT\n";
  for (int i = 0; i < 97; ++i) many += "item\n";
  const struct {
    std::string content;
    std::string out;
  } cases[] = {
      {"1\n1\nT\nOne %NO_CLOSE\n", "\nPelmora error: Missing % in `One %NO_CLOSE'\n"},
      {"1\n1\n50% off\nOne\n", "\nPelmora error: Missing % in menu title\n"},
      {many, "\nPelmora error: Too many items (at most 96)\n"},
  };
  for (const auto& c : cases) {
    const std::string path = menu_file("bad.mnu", c.content);
    const RunResult r = pelmora({"@" + path, "/NoWait"});  // no display needed
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

TEST_F(PelmoraProgram, NoWaitReturnsTheStartingItemsCode) {
  const std::string path = menu_file("codes.mnu", "#ExitY 3\n1\n1\nCodes\n!10:Red\nGreen\n!300:Blue\n");
  const struct {
    std::vector<std::string> switches;
    int code;
  } cases[] = {
      {{"/NoWait"}, 10},
      {{"/+2", "/NoWait"}, 2},
      {{"/NoWait/+3"}, 44},  // 300 stored as its low 8 bits
      {{"/NoWait", "/LastItem"}, 44},
      {{"/LastItem", "/+1", "/NoWait"}, 44},  // /LastItem wins over /+n
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"@" + path};
    args.insert(args.end(), c.switches.begin(), c.switches.end());
    const RunResult r = pelmora(args, headless_env(""));
    EXPECT_EQ(r.exit_code, c.code) << args[1];
    EXPECT_EQ(r.signal, 0);
  }
  const RunResult line_form =
      pelmora({"10", "5", "Title", "A", "B", "C", "/+3", "/NoWait"}, headless_env(""));
  EXPECT_EQ(line_form.exit_code, 3);
}

TEST_F(PelmoraProgram, MalformedFilesEndCleanly) {
  std::string junk;
  for (int i = 0; i < 6000; ++i) junk += static_cast<char>((i * 7919 + i / 13) % 256);
  const std::string contents[] = {
      junk,
      std::string(5000, '#'),
      "#Window 99\n#AltX=999\n#BackDrop \"x\n" + std::string(3000, '~') + "\n",
      "1\n1\n" + std::string(400, '%') + "\n",
  };
  for (const std::string& content : contents) {
    const std::string path = menu_file("junk.mnu", content);
    const RunResult r = pelmora({"@" + path, "/NoWait"}, headless_env(""));
    EXPECT_EQ(r.signal, 0);
    EXPECT_GE(r.exit_code, 0);
  }
}

}  // namespace
