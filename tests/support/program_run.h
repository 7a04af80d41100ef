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

struct RunOptions {
  // Added to (or overriding) the test's environment; an empty value removes the variable.
  EnvList env;
  // Standard input: this text, or the file input_file when that is named.
  std::string input;
  std::string input_file;
  // Standard output into this file instead of RunResult::out, when it is named.
  std::string output_file;
  std::string cwd;  // empty: the current directory
  int timeout_ms = 10000;
};

RunResult run_program_with(const std::string& path, const std::vector<std::string>& args,
                           const RunOptions& options);
RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const EnvList& env = {}, const std::string& input = "",
                      const std::string& cwd = "", int timeout_ms = 10000);

// The environment of a headless run with a key script; photographs under shot_prefix.
EnvList headless_env(const std::string& keys, const std::string& shot_prefix = "");

// A fresh empty folder for one test's files under the build's temporary area, removed
// with everything in it when the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(TempDir&& other) noexcept : path_(std::move(other.path_)) { other.path_.clear(); }
  TempDir& operator=(TempDir&& other) noexcept;
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // Writes a file of the folder; its path.
  std::string file(const std::string& name, const std::string& content) const;

 private:
  std::string path_;
};

// A fresh empty folder for a helper that hands out paths; it is removed with everything
// in it when the test program ends. A test that owns its folder uses TempDir.
std::string make_temp_dir();

void write_file(const std::string& path, const std::string& content);
std::string read_file(const std::string& path);

}  // namespace testing_support
