// The kit's programs run in the headless display for a program test: a key script in,
// the exit code, the output streams and the screen photographs out. Tests that keep their files in one
// folder use the PelmoraRun fixture; tests that only need a menu use run_menu and
// run_menu_file, which give each run a folder of its own at a fixed clock.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace testing_support {

constexpr const char* FIXED_TIME = "2024-03-05 15:07:09";  // a Tuesday

struct Outcome {
  RunResult result;
  std::vector<Photo> shots;  // one per "shot" in the script, shot 1 first
  Photo end;                 // the screen at exit
  // The bells rung (BEL on standard output).
  int bells() const { return static_cast<int>(std::count(result.out.begin(), result.out.end(), '\a')); }
};

// The photographs a run took, read back beside its result.
inline Outcome with_photographs(RunResult result, const std::string& shot_prefix) {
  Outcome run;
  run.result = std::move(result);
  for (int i = 1;; ++i) {
    Photo p;
    if (!p.load(shot_prefix + "-" + std::to_string(i) + ".scr")) break;
    run.shots.push_back(p);
  }
  run.end.load(shot_prefix + "-end.scr");
  return run;
}

// Runs the kit's program (its name in bin/) in the folder dir with args and the key script
// keys, env added to the headless display's environment; the photographs are written as
// shot_prefix-N.scr and read back.
inline Outcome run_headless(const std::string& program, const std::string& dir,
                            const std::vector<std::string>& args, const std::string& keys,
                            const EnvList& env, const std::string& shot_prefix) {
  EnvList all = headless_env(keys, shot_prefix);
  all.insert(all.end(), env.begin(), env.end());
  return with_photographs(run_program(bin_path(program), args, all, "", dir, 10000), shot_prefix);
}

// The same run on a disk that is full once a file holds blocks × 512 bytes: a write past
// that fails (EFBIG) as on a full disk, and the photographs of 4096 bytes still fit when
// blocks is 8 or more.
inline Outcome run_headless_on_full_disk(const std::string& program, const std::string& dir,
                                         const std::vector<std::string>& args,
                                         const std::string& keys, const std::string& shot_prefix,
                                         int blocks) {
  std::vector<std::string> shell_args{
      "-c", "trap '' XFSZ; ulimit -f " + std::to_string(blocks) + "; exec \"$0\" \"$@\"",
      bin_path(program)};
  shell_args.insert(shell_args.end(), args.begin(), args.end());
  return with_photographs(
      run_program("/bin/sh", shell_args, headless_env(keys, shot_prefix), "", dir, 10000),
      shot_prefix);
}

inline Outcome run_pelmora(const std::string& dir, const std::vector<std::string>& args,
                           const std::string& keys, const EnvList& env,
                           const std::string& shot_prefix) {
  return run_headless("pelmora", dir, args, keys, env, shot_prefix);
}

// A run in a folder of its own at FIXED_TIME (env may set another).
inline Outcome run_menu(const std::vector<std::string>& args, const std::string& keys,
                        const EnvList& env = {}) {
  const TempDir dir;
  EnvList all{{"PELMORA_TIME", FIXED_TIME}};
  all.insert(all.end(), env.begin(), env.end());
  return run_pelmora(dir.path(), args, keys, all, dir.path() + "/shot");
}

// Writes a menu file into a fresh folder and runs "@file" with the switches.
inline Outcome run_menu_file(const std::string& content, const std::string& keys,
                             const std::vector<std::string>& switches = {},
                             const EnvList& env = {}) {
  const TempDir dir;
  // Built by appending: g++ 12 warns falsely about "@" + a string.
  std::string file_arg = "@";
  file_arg += dir.file("test.mnu", content);
  std::vector<std::string> args{file_arg};
  args.insert(args.end(), switches.begin(), switches.end());
  return run_menu(args, keys, env);
}

// A test whose runs share one folder (the menu, help and screen files it writes there).
class PelmoraRun : public ::testing::Test {
 protected:
  // A fresh folder, also for a test that runs its cases one after another.
  void SetUp() override {
    folder = TempDir();
    dir = folder.path();
  }

  TempDir folder;
  std::string dir;

  void file(const std::string& name, const std::string& content) { folder.file(name, content); }

  Outcome pelmora(const std::vector<std::string>& args, const std::string& keys,
                  const EnvList& extra = {}) {
    Outcome run = run_pelmora(dir, args, keys, extra, dir + "/shot" + std::to_string(++runs_));
    EXPECT_TRUE(run.end.loaded);
    return run;
  }

 private:
  int runs_ = 0;
};

inline bool same_screen(const Photo& a, const Photo& b) {
  return std::equal(a.bytes.begin(), a.bytes.begin() + 4000, b.bytes.begin());
}

// Every cell of a stretch has this attribute.
inline ::testing::AssertionResult attrs_are(const Photo& p, int col, int line, int length,
                                            int attr) {
  for (int i = 0; i < length; ++i)
    if (p.attr(col + i, line) != attr)
      return ::testing::AssertionFailure()
             << "cell " << col + i << "," << line << " has attribute " << int(p.attr(col + i, line))
             << ", not " << attr << "\n" << p.dump();
  return ::testing::AssertionSuccess();
}

inline std::string cells(int ch, int n) { return std::string(static_cast<std::size_t>(n), static_cast<char>(ch)); }

}  // namespace testing_support
