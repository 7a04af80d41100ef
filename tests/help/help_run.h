// Runs Pelmora in the headless display inside a test's own directory and reads back its
// photographs.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace help_test {

using namespace testing_support;

constexpr char BEL = '\a';

struct Outcome {
  RunResult result;
  std::vector<Photo> shots;  // shot 1 first
  Photo end;
  int bells() const {
    int n = 0;
    for (char c : result.out) n += c == BEL;
    return n;
  }
};

class PelmoraRun : public testing::Test {
 protected:
  // A test may call this again between runs to move on to another directory; runs_ keeps counting.
  void SetUp() override { dir = make_temp_dir(); }

  void file(const std::string& name, const std::string& content) { write_file(dir + "/" + name, content); }

  Outcome pelmora(const std::vector<std::string>& args, const std::string& keys, EnvList extra = {}) {
    // The run number keeps photographs of several runs in one test apart: the second shot of the
    // first run is shot1-2.scr.
    const std::string prefix = dir + "/shot" + std::to_string(++runs_);
    EnvList env = headless_env(keys, prefix);
    env.insert(env.end(), extra.begin(), extra.end());
    Outcome run;
    run.result = run_program(bin_path("pelmora"), args, env, "", dir, 10000);
    // Shots are numbered from 1, so the first file that does not load ends the list.
    for (int i = 1;; ++i) {
      Photo p;
      if (!p.load(prefix + "-" + std::to_string(i) + ".scr")) break;
      run.shots.push_back(p);
    }
    // A missing end photograph fails the test, yet the outcome is still returned.
    EXPECT_TRUE(run.end.load(prefix + "-end.scr"));
    return run;
  }

  std::string dir;

 private:
  int runs_ = 0;
};

// Compares 80 x 25 cells of two bytes, character and colour; both photographs must hold at least
// 4000 bytes.
inline bool same_screen(const Photo& a, const Photo& b) {
  return std::equal(a.bytes.begin(), a.bytes.begin() + 4000, b.bytes.begin());
}

}  // namespace help_test
