// The kit's programs as users of today's shells drive them: --version and --help on
// every program, and PELMORA_TIMEOUT on the interactive ones, in the headless display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace {

using namespace testing_support;

const std::vector<std::string> PROGRAMS = {"pelmora", "dirpick", "askvar",    "takerow", "rowcount",
                                           "addtext", "waitkey", "tickquote", "hasmouse"};

TEST(KitSwitches, VersionIsOneLineWithTheKitsVersionAndExitZero) {
  for (const std::string& program : PROGRAMS) {
    const RunResult r = run_program(bin_path(program), {"--version"}, {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 0) << program;
    EXPECT_EQ(r.out, program + " (pelmora-kit) " PELMORA_KIT_VERSION "\n") << program;
    EXPECT_EQ(r.err, "") << program;
  }
}

TEST(KitSwitches, HelpWritesTheUsageTextAndExitsZero) {
  // The usage text each program writes for a command line it cannot use.
  const std::vector<std::pair<std::string, std::string>> usage_marks = {
      {"pelmora", "Pelmora v4.00.00  Usage:"}, {"dirpick", "DirPick v"},    {"askvar", "ASKVAR v"},
      {"takerow", "TakeRow v"},               {"rowcount", "RowCount v"},  {"addtext", "ADDTEXT text"},
      {"waitkey", "WAITKEY [prompt]"},        {"tickquote", "TICKQUOTE"},  {"hasmouse", "HASMOUSE"}};
  for (const auto& [program, mark] : usage_marks) {
    // No display at all: --help needs none, and waitkey no longer takes it as its prompt.
    const RunResult r = run_program(bin_path(program), {"--help"}, {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 0) << program;
    EXPECT_NE(r.out.find(mark), std::string::npos) << program << ": " << r.out;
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

}  // namespace
