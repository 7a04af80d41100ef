// Another user of the machine, for the tests of shared folders. The tests run as root in
// CI; the steps an attacker takes (planting a link or a file in /tmp) are run as nobody,
// as a second user would take them.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

constexpr uid_t OTHER_UID = 65534;

// Turns this process, a child of the test, into the other user for good.
inline bool become_other_user() {
  return ::setgroups(0, nullptr) == 0 && ::setgid(OTHER_UID) == 0 && ::setuid(OTHER_UID) == 0;
}

// Runs step in a child process as the other user: true when it returned true.
inline bool as_other_user(const std::function<bool()>& step) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(become_other_user() && step() ? 0 : 1);
  int status = 0;
  return pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

namespace other_user_detail {

// The folders made for the other user, removed when the test program ends (a child that
// leaves with _exit removes nothing).
struct Folders {
  std::vector<std::string> paths;
  ~Folders() {
    std::error_code ignored;
    for (const std::string& path : paths) std::filesystem::remove_all(path, ignored);
  }
};

inline Folders& folders() {
  static Folders made;
  return made;
}

}  // namespace other_user_detail

// A folder of the test's own under /tmp that the other user can pass through wherever
// the checkout lies (a checkout in root's home is 0700, and so is a mktemp -d folder).
inline std::string make_reachable_folder() {
  std::string path = "/tmp/pelmora-test-XXXXXX";
  if (::mkdtemp(path.data()) == nullptr) std::abort();
  ::chmod(path.c_str(), 0711);
  other_user_detail::folders().paths.push_back(path);
  return path;
}

// A folder like /tmp (everyone writes, only owners delete) that the other user can reach.
inline std::string make_shared_folder() {
  const std::string path = make_reachable_folder() + "/shared";
  ::mkdir(path.c_str(), 0700);
  ::chmod(path.c_str(), 01777);
  return path;
}

}  // namespace testing_support
