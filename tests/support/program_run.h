// Runs a built program of the kit for a program test: arguments, extra environment,
// standard input; collects the exit code and both output streams. Never hangs: a
// program still running after the timeout is killed and reported with exit code -1.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testing_support {

struct RunResult {
  int exit_code = -1;  // -1: killed by a signal or the timeout
  int signal = 0;
  std::string out;
  std::string err;
};

using EnvList = std::vector<std::pair<std::string, std::string>>;

// The path of a program in the build's bin directory.
std::string bin_path(const std::string& name);

// Runs path with args; env entries are added to (or override) the test's environment,
// an entry with an empty value removes the variable. cwd empty: the current directory.
RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const EnvList& env = {}, const std::string& input = "",
                      const std::string& cwd = "", int timeout_ms = 10000);

// The environment of a headless run with a key script; photographs under shot_prefix.
EnvList headless_env(const std::string& keys, const std::string& shot_prefix = "");

// A fresh empty directory for one test's files (under the build's temporary area).
std::string make_temp_dir();
void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);

}  // namespace testing_support
