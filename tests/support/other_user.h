// Another user of the machine, for the tests of shared folders. The tests run as root in
// CI; the steps an attacker takes (planting a link or a file in /tmp) are run as nobody,
// as a second user would take them.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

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

// A folder like /tmp (everyone writes, only owners delete) inside parent, which the other
// user is let through.
inline std::string make_shared_folder(const std::string& parent) {
  ::chmod(parent.c_str(), 0711);
  const std::string path = parent + "/shared";
  ::mkdir(path.c_str(), 0700);
  ::chmod(path.c_str(), 01777);
  return path;
}

}  // namespace testing_support
