/*
 * Runs a program as a child process with its standard streams on pipes, and supplies the temporary
 * folders and file helpers for such runs. run_program packs its parameters into RunOptions for
 * run_program_with, which forks, sets up the child's streams, environment and folder, then feeds
 * the input and drains both outputs in one poll loop before it reaps the child. Both outputs are
 * drained together because a program blocked on one full pipe would stall a test that read only
 * the other.
 */
#include "program_run.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <poll.h>
#include <signal.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace testing_support {

// PELMORA_TEST_BIN_DIR: a folder with copies of the programs, for a test's steps as another
// user who cannot reach the build folder.
std::string bin_path(const std::string& name) {
  // A variable set to the empty string counts as unset.
  const char* copies = std::getenv("PELMORA_TEST_BIN_DIR");
  return std::string(copies != nullptr && *copies != '\0' ? copies : PELMORA_BIN_DIR) + "/" + name;
}

EnvList headless_env(const std::string& keys, const std::string& shot_prefix) {
  EnvList env{{"PELMORA_DISPLAY", "headless"}, {"PELMORA_KEYS", keys}};
  if (!shot_prefix.empty()) env.emplace_back("PELMORA_SHOT", shot_prefix);
  return env;
}

TempDir::TempDir() : path_(std::string(PELMORA_TEST_TMP) + "/run-XXXXXX") {
  ::mkdir(PELMORA_TEST_TMP, 0755);
  // mkdtemp replaces the X's in place, so path_ then holds the real folder name.
  if (::mkdtemp(path_.data()) == nullptr) std::abort();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // An empty path marks an object whose folder has moved elsewhere; it has nothing to remove.
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

TempDir& TempDir::operator=(TempDir&& other) noexcept {
  if (this != &other) {
    // The folder held so far moves into a local whose destructor deletes it at the end of this
    // block.
    TempDir gone(std::move(*this));
    path_ = std::move(other.path_);
    other.path_.clear();
  }
  return *this;
}

std::string make_temp_dir() {
  // Kept until the program ends, then removed with the folders' contents.
  static std::vector<TempDir> kept;
  // When the vector grows it moves its elements, and their emptied paths keep the old copies from
  // deleting folders still in use.
  kept.emplace_back();
  return kept.back().path();
}

std::string TempDir::file(const std::string& name, const std::string& content) const {
  const std::string path = path_ + "/" + name;
  write_file(path, content);
  return path;
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream f(path, std::ios::binary);
  f << content;
}

std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

RunResult run_program(const std::string& path, const std::vector<std::string>& args,
                      const EnvList& env, const std::string& input, const std::string& cwd,
                      int timeout_ms) {
  RunOptions options;
  options.env = env;
  options.input = input;
  options.cwd = cwd;
  options.timeout_ms = timeout_ms;
  return run_program_with(path, args, options);
}

RunResult run_program_with(const std::string& path, const std::vector<std::string>& args,
                           const RunOptions& options) {
  const std::string& input = options.input;
  RunResult result;
  int in_pipe[2], out_pipe[2], err_pipe[2];
  if (::pipe(in_pipe) != 0 || ::pipe(out_pipe) != 0 || ::pipe(err_pipe) != 0) return result;
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (options.input_file.empty()) ::dup2(in_pipe[0], 0);
    else ::dup2(::open(options.input_file.c_str(), O_RDONLY), 0);
    // Opened without O_CREAT or O_TRUNC: the file must exist already, and its old content is not
    // cut.
    if (options.output_file.empty()) ::dup2(out_pipe[1], 1);
    else ::dup2(::open(options.output_file.c_str(), O_WRONLY), 1);
    ::dup2(err_pipe[1], 2);
    // The copies on 0, 1 and 2 remain. A child still holding the write end of its own input pipe
    // would never see end of input.
    for (int fd : {in_pipe[0], in_pipe[1], out_pipe[0], out_pipe[1], err_pipe[0], err_pipe[1]})
      ::close(fd);
    // A program test never touches the developer's terminal.
    ::setsid();
    // Applied in order, so of two entries with one name the later wins.
    for (const auto& [name, value] : options.env) {
      if (value.empty()) ::unsetenv(name.c_str());
      else ::setenv(name.c_str(), value.c_str(), 1);
    }
    if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0) ::_exit(126);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(path.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(path.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(in_pipe[0]);
  ::close(out_pipe[1]);
  ::close(err_pipe[1]);
  ::signal(SIGPIPE, SIG_IGN);
  std::size_t written = 0;
  if (input.empty()) {
    ::close(in_pipe[1]);
    // poll skips a negative descriptor, so -1 takes the finished pipe out of the loop.
    in_pipe[1] = -1;
  }
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(options.timeout_ms);
  bool out_open = true, err_open = true;
  char buf[65536];
  while (out_open || err_open) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          deadline - std::chrono::steady_clock::now())
                          .count();
    // The deadline covers the whole run. Output gathered so far is kept, and a child killed here
    // reports SIGKILL with exit_code still -1.
    if (left <= 0) {
      ::kill(pid, SIGKILL);
      break;
    }
    pollfd fds[3] = {{out_open ? out_pipe[0] : -1, POLLIN, 0},
                     {err_open ? err_pipe[0] : -1, POLLIN, 0},
                     {in_pipe[1], POLLOUT, 0}};
    if (::poll(fds, 3, static_cast<int>(left)) < 0 && errno != EINTR) break;
    if (fds[2].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t n = ::write(in_pipe[1], input.data() + written, input.size() - written);
      if (n > 0) written += static_cast<std::size_t>(n);
      if (n < 0 || written == input.size()) {
        ::close(in_pipe[1]);
        in_pipe[1] = -1;
      }
    }
    for (int k = 0; k < 2; ++k) {
      // POLLHUP counts as readable, so that read can return 0 and mark the stream closed.
      if (!(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      const ssize_t n = ::read(fds[k].fd, buf, sizeof buf);
      if (n <= 0) {
        (k == 0 ? out_open : err_open) = false;
      } else {
        (k == 0 ? result.out : result.err).append(buf, static_cast<std::size_t>(n));
      }
    }
  }
  if (in_pipe[1] >= 0) ::close(in_pipe[1]);
  ::close(out_pipe[0]);
  ::close(err_pipe[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  else if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  return result;
}

}  // namespace testing_support
