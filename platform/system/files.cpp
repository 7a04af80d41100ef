// Writing a whole file so that a failure never costs the file it replaces, and so that a
// name another user planted in a shared folder is never written through.
//
// Every step works relative to the folder's descriptor (fstatat, openat, renameat): the
// folder cannot be swapped between the look and the write, and the new bytes go into a
// file that did not exist before (O_EXCL), so there is nothing to follow. The rename
// replaces whatever the name held at that moment, link or file, and writes through none.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>

#include "files.h"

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

bool replace_in(const std::string& path, const void* data, std::size_t size, mode_t mode,
                bool keep_mode, int links_left) {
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
      return replace_in(target_name, data, size, mode, keep_mode, links_left - 1);
    }
    if (!S_ISREG(old.st_mode)) return write_through_device(folder.get(), base, false, data, size);
    // A file its owner made read-only stays as it is: a rename would replace it whatever
    // its permissions say, where writing it in place is refused.
    if (::faccessat(folder.get(), base.c_str(), W_OK, AT_EACCESS) != 0) return false;
  }

  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp = temp_name(base);
    fd = ::openat(folder.get(), temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  mode);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  Descriptor file(fd);
  if (exists && keep_mode) {
    // The file keeps its owner and its permissions, as a file written in place would.
    if (::geteuid() == 0 && ::fchown(file.get(), old.st_uid, old.st_gid) != 0) {
      // A file system without owners (FAT) keeps the new file root's: it is written still.
    }
    (void)::fchmod(file.get(), old.st_mode & 07777);
  }
  bool done = write_all(file.get(), data, size);
  done = ::fsync(file.get()) == 0 && done;
  done = file.close() && done;
  done = done && ::renameat(folder.get(), temp.c_str(), folder.get(), base.c_str()) == 0;
  if (!done) {
    const int reason = errno;
    ::unlinkat(folder.get(), temp.c_str(), 0);
    errno = reason;
    return false;
  }
  // The new name itself reaches the disk with the folder.
  (void)::fsync(folder.get());
  return true;
}

}  // namespace

bool replace_file(const char* path, const void* data, std::size_t size, mode_t mode,
                  bool keep_mode) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return false;
  }
  return replace_in(path, data, size, mode, keep_mode, MAX_LINKS);
}

}  // namespace pc
