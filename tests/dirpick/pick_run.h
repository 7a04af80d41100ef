// Runs DirPick in the headless display inside a folder of test files and collects its
// photographs, streams and selection file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace pick_run {

using testing_support::Photo;

// Attributes of the default colour scheme.
constexpr int WINDOW = 0x70, BAR = 0x31, MARKED = 0x7E, MARKED_BAR = 0x3E, LABEL = 0x07,
              SCROLL = 0x07, SHADOW = 0x08, PLAIN = 0x07;

struct PickRun {
  testing_support::RunResult result;
  std::vector<Photo> shots;  // one per "shot" in the script
  Photo end;                 // the screen at exit
  std::string dir;           // the folder the program ran in
};

// A fresh folder holding empty files of these names.
inline std::string folder_with(const std::vector<std::string>& names) {
  const std::string dir = testing_support::make_temp_dir();
  for (const auto& name : names) testing_support::write_file(dir + "/" + name, "");
  return dir;
}

inline std::vector<std::string> numbered(int count) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    const std::string n = std::to_string(i);
    names.push_back("file" + std::string(2 - std::min<std::size_t>(n.size(), 2), '0') + n + ".txt");
  }
  return names;
}

inline PickRun run_pick(const std::string& dir, const std::vector<std::string>& args,
                        const std::string& keys, testing_support::EnvList env = {}) {
  PickRun run;
  run.dir = dir;
  const std::string prefix = testing_support::make_temp_dir() + "/shot";
  testing_support::EnvList all = testing_support::headless_env(keys, prefix);
  for (auto& e : env) all.push_back(e);
  run.result = testing_support::run_program(testing_support::bin_path("dirpick"), args, all, "",
                                            dir, 10000);
  for (int i = 1;; ++i) {
    Photo p;
    if (!p.load(prefix + "-" + std::to_string(i) + ".scr")) break;
    run.shots.push_back(p);
  }
  run.end.load(prefix + "-end.scr");
  return run;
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

inline std::string cells(int ch, int n) {
  return std::string(static_cast<std::size_t>(n), static_cast<char>(ch));
}

// A row's 34 cells as the window shows a name.
inline std::string row(const std::string& name) {
  std::string text = " " + name;
  text.resize(34, ' ');
  return text;
}

}  // namespace pick_run
