// Runs DirPick in the headless display inside a folder of test files and collects its
// photographs, streams and selection file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pelmora_run.h"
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
  const testing_support::TempDir shots;
  testing_support::Outcome out =
      testing_support::run_headless("dirpick", dir, args, keys, env, shots.path() + "/shot");
  return PickRun{std::move(out.result), std::move(out.shots), out.end, dir};
}

using testing_support::attrs_are;
using testing_support::cells;

// A row's 34 cells as the window shows a name.
inline std::string row(const std::string& name) {
  std::string text = " " + name;
  text.resize(34, ' ');
  return text;
}

}  // namespace pick_run
