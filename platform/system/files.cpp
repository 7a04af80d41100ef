// Writing a whole file so that a failure never costs the file it replaces, so that a
// name another user planted in a shared folder is never written through, and so that a
// writer killed part way leaves nothing behind.
//
// Every step works relative to the folder's descriptor (fstatat, openat, linkat,
// renameat): the folder cannot be swapped between the look and the write. The new bytes go
// into an unnamed file of the folder (O_TMPFILE) that takes its name only when it is whole
// on the disk; where the file system has no unnamed files, into a hidden file of a random
// name that did not exist before (O_EXCL) and that only its owner can read until then.
// Either way there is nothing to follow, and the rename replaces whatever the name held at
// that moment, link or file, and writes through none.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "files.h"
#include "files_detail.h"

namespace pc {

namespace {

// A chain of links longer than this is no file to write.
constexpr int MAX_LINKS = 8;
// Room left in a name for the hidden prefix and the random suffix of the new file.
constexpr std::size_t MAX_BASE_IN_TEMP = 200;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // Closes now and says whether the close succeeded: a close can report a lost write.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }

 private:
  int fd_;
};

// The rule the kernel's protected_symlinks and protected_regular switches apply: in a
// folder everyone may write to and only owners may delete from (/tmp), a name that
// belongs neither to us nor to the folder's owner was put there by someone else.
bool planted(const struct stat& folder, const struct stat& entry) {
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && entry.st_uid != ::geteuid() && entry.st_uid != folder.st_uid;
}

std::string temp_name(const std::string& base) {
  uint64_t random = 0;
  if (::getrandom(&random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    random = static_cast<uint64_t>(now.tv_nsec) * 2654435761u ^ static_cast<uint64_t>(::getpid());
  }
  char suffix[24];
  std::snprintf(suffix, sizeof suffix, ".%012llx", static_cast<unsigned long long>(random & 0xFFFFFFFFFFFFull));
  std::string name(1, '.');
  name.append(base, 0, MAX_BASE_IN_TEMP);
  name += suffix;
  return name;
}

// A device or a pipe has no folder entry to replace: its bytes go to it directly. Opened
// without waiting, so a pipe that nobody reads is refused at once.
bool write_through_device(int folder, const std::string& base, bool follow, const void* data,
                          std::size_t size) {
  Descriptor fd(::openat(folder, base.c_str(),
                         O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
  if (fd.get() < 0) return false;
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0) return false;
  if (S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
    // The name changed under us: what stands there now is not what was checked.
    errno = EAGAIN;
    return false;
  }
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) return false;
  const bool written = write_all(fd.get(), data, size);
  return fd.close() && written;
}

// What the new file is to become: its name in the folder, the file it replaces when that
// one keeps its owner and permissions (else none), the mode a new file is made with, and
// whether it waits for the disk.
struct Goal {
  const std::string& base;
  const struct stat* kept;
  mode_t mode;
  Sync sync;
};

// The folder's new name reaches the disk with it.
void sync_folder(int folder, const Goal& goal) {
  if (goal.sync == Sync::DISK) (void)::fsync(folder);
}

mode_t current_umask() {
  // The programs run on one thread: nothing creates a file between the two calls.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// The content onto the disk, then the owner and the permissions the file is to have, so
// that none of them changes once it has its name. A hidden file gets them last, when only
// the rename is left to do.
bool fill(int fd, const Goal& goal, const void* data, std::size_t size, bool unnamed) {
  if (!write_all(fd, data, size)) return false;
  if (goal.sync == Sync::DISK && ::fsync(fd) != 0) return false;
  if (const auto hook = files_detail::writer_seams().on_written) hook();
  if (goal.kept != nullptr) {
    // The file keeps its owner and its permissions, as a file written in place would.
    if (::geteuid() == 0 && ::fchown(fd, goal.kept->st_uid, goal.kept->st_gid) != 0) {
      // A file system without owners (FAT) keeps the new file root's: it is written still.
    }
    (void)::fchmod(fd, goal.kept->st_mode & 07777);
  } else if (!unnamed) {
    // The hidden file was its owner's alone while it filled; now it has a new file's mode.
    if (::fchmod(fd, goal.mode & ~current_umask()) != 0) return false;
  }
  return true;
}

// Gives the unnamed file fd a name in the folder. /proc names the file by its
// descriptor; without /proc, AT_EMPTY_PATH does (a privilege root has).
bool link_unnamed(int fd, int folder, const char* name) {
  char by_descriptor[40];
  std::snprintf(by_descriptor, sizeof by_descriptor, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, by_descriptor, folder, name, AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0;
}

// Puts the hidden file temp in the place of the name, or removes it.
bool rename_over(int folder, const std::string& temp, const Goal& goal, bool done) {
  done = done && ::renameat(folder, temp.c_str(), folder, goal.base.c_str()) == 0;
  if (!done) {
    const int reason = errno;
    ::unlinkat(folder, temp.c_str(), 0);
    errno = reason;
    return false;
  }
  sync_folder(folder, goal);
  return true;
}

enum class Written { DONE, FAILED, UNNAMED_CANNOT_BE_LINKED };

// The unnamed file takes the name when it is whole: a new name at once, with nothing to
// remove on any failure. A name that exists cannot be linked over: the file takes a hidden
// name first, and the rename follows at once with no write in between.
Written write_unnamed(int folder, Descriptor& file, bool exists, const Goal& goal,
                      const void* data, std::size_t size) {
  if (!fill(file.get(), goal, data, size, true)) return Written::FAILED;
  if (!exists) {
    if (link_unnamed(file.get(), folder, goal.base.c_str())) {
      if (!file.close()) {
        const int reason = errno;
        ::unlinkat(folder, goal.base.c_str(), 0);
        errno = reason;
        return Written::FAILED;
      }
      sync_folder(folder, goal);
      return Written::DONE;
    }
    if (errno != EEXIST) return Written::UNNAMED_CANNOT_BE_LINKED;
    // The name came into being meanwhile: it is replaced as any other.
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string temp = temp_name(goal.base);
    if (link_unnamed(file.get(), folder, temp.c_str())) {
      const bool closed = file.close();
      return rename_over(folder, temp, goal, closed) ? Written::DONE : Written::FAILED;
    }
    if (errno != EEXIST) return Written::UNNAMED_CANNOT_BE_LINKED;
  }
  return Written::FAILED;
}

Written write_named(int folder, const Goal& goal, const void* data, std::size_t size) {
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temp_name(goal.base);
    fd = ::openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST) return Written::FAILED;
  }
  if (fd < 0) return Written::FAILED;
  Descriptor file(fd);
  bool done = fill(file.get(), goal, data, size, false);
  done = file.close() && done;
  return rename_over(folder, temp, goal, done) ? Written::DONE : Written::FAILED;
}

bool replace_in(const std::string& path, const void* data, std::size_t size, mode_t mode,
                bool keep_mode, Sync sync, int links_left) {
  const auto slash = path.rfind('/');
  const std::string folder_name =
      slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  if (base.empty() || base == "." || base == "..") {
    errno = EISDIR;
    return false;
  }
  Descriptor folder(::open(folder_name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  struct stat folder_info {};
  if (::fstat(folder.get(), &folder_info) != 0) return false;

  struct stat old {};
  const bool exists = ::fstatat(folder.get(), base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists) {
    if (planted(folder_info, old)) {
      errno = EPERM;
      return false;
    }
    if (S_ISDIR(old.st_mode)) {
      errno = EISDIR;
      return false;
    }
    if (S_ISLNK(old.st_mode)) {
      // A link of our own: the file it names is the one to replace, in its own folder.
      // A link to a device or to a descriptor (/dev/stdout) is written through.
      struct stat target {};
      if (::fstatat(folder.get(), base.c_str(), &target, 0) == 0 && !S_ISREG(target.st_mode) &&
          !S_ISDIR(target.st_mode))
        return write_through_device(folder.get(), base, true, data, size);
      if (links_left == 0) {
        errno = ELOOP;
        return false;
      }
      char buffer[4096];
      const ssize_t n = ::readlinkat(folder.get(), base.c_str(), buffer, sizeof buffer - 1);
      if (n <= 0) return false;
      std::string target_name(buffer, static_cast<std::size_t>(n));
      if (target_name[0] != '/') target_name = folder_name + "/" + target_name;
      return replace_in(target_name, data, size, mode, keep_mode, sync, links_left - 1);
    }
    if (!S_ISREG(old.st_mode)) return write_through_device(folder.get(), base, false, data, size);
    // A file its owner made read-only stays as it is: a rename would replace it whatever
    // its permissions say, where writing it in place is refused.
    if (::faccessat(folder.get(), base.c_str(), W_OK, AT_EACCESS) != 0) return false;
  }

  const Goal goal{base, exists && keep_mode ? &old : nullptr, mode, sync};
  if (!files_detail::writer_seams().named_temp_only) {
    Descriptor file(::openat(folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (file.get() >= 0) {
      const Written written = write_unnamed(folder.get(), file, exists, goal, data, size);
      if (written != Written::UNNAMED_CANNOT_BE_LINKED) return written == Written::DONE;
    }
  }
  return write_named(folder.get(), goal, data, size) == Written::DONE;
}

}  // namespace

bool replace_file(const char* path, const void* data, std::size_t size, mode_t mode,
                  bool keep_mode, Sync sync) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return false;
  }
  return replace_in(path, data, size, mode, keep_mode, sync, MAX_LINKS);
}

namespace files_detail {

WriterSeams& writer_seams() {
  static WriterSeams seams;
  return seams;
}

}  // namespace files_detail

}  // namespace pc
