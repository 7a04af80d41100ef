// Runs Pelmora in the headless display with a key script and collects its photographs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace menu_run {

using testing_support::Photo;

constexpr const char* FIXED_TIME = "2024-03-05 15:07:09";  // a Tuesday

struct MenuRun {
  testing_support::RunResult result;
  std::vector<Photo> shots;  // one per "shot" in the script
  Photo end;                 // the screen at exit
  std::string dir;
};

inline MenuRun run_menu(const std::vector<std::string>& args, const std::string& keys,
                    testing_support::EnvList env = {}) {
  MenuRun run;
  run.dir = testing_support::make_temp_dir();
  const std::string prefix = run.dir + "/shot";
  testing_support::EnvList all = testing_support::headless_env(keys, prefix);
  all.emplace_back("PELMORA_TIME", FIXED_TIME);
  for (auto& e : env) all.push_back(e);
  run.result = testing_support::run_program(testing_support::bin_path("pelmora"), args, all, "",
                                            run.dir, 10000);
  for (int i = 1;; ++i) {
    Photo p;
    if (!p.load(prefix + "-" + std::to_string(i) + ".scr")) break;
    run.shots.push_back(p);
  }
  run.end.load(prefix + "-end.scr");
  return run;
}

// Writes a menu file into a fresh directory and runs "@file" with the switches.
inline MenuRun run_menu_file(const std::string& content, const std::string& keys,
                         const std::vector<std::string>& switches = {},
                         testing_support::EnvList env = {}) {
  const std::string dir = testing_support::make_temp_dir();
  const std::string path = dir + "/test.mnu";
  testing_support::write_file(path, content);
  std::vector<std::string> args{"@" + path};
  args.insert(args.end(), switches.begin(), switches.end());
  return run_menu(args, keys, env);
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

}  // namespace menu_run
