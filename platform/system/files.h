// The file services the programs use through the screen library (screen/dos.h names
// them there): a text file read in text mode, a directory search, whole reads and
// writes on a descriptor and the safe replacement of a whole file. Plain data and
// POSIX, nothing of the display: the one part of the platform the layer above sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace pc {

// A text file read in text mode: CR LF reads as one newline, a Ctrl-Z ends the input.
class TextFile {
 public:
  TextFile() = default;
  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;
  // False when it cannot be opened for reading. With regular_only, anything but an
  // ordinary file (a pipe, a device) is refused at once instead of being waited on.
  bool open(const char* path, bool regular_only = false);
  // The standard line read: at most size - 1 characters, stopping after a newline,
  // which it keeps; NUL-terminated. False at the end of the input (nothing read).
  // length, when given, receives the bytes read: a line may hold zero bytes of its own.
  bool read_line(char* buffer, std::size_t size, std::size_t* length = nullptr);
  void close();

 private:
  int fd_ = -1;
  bool ctrl_z_ = false;
  char buf_[8192];
  std::size_t pos_ = 0, len_ = 0;
  int next_byte();
  int peek_byte();
};

// Names held once: the bytes of every name, each closed by a zero byte, in one block, and
// where each begins, in list order. A folder of a million files costs its names and four
// bytes each.
class NameList {
 public:
  std::size_t size() const { return starts_.size(); }
  bool empty() const { return starts_.empty(); }
  const char* operator[](std::size_t i) const { return bytes_.data() + starts_[i]; }
  // False, and nothing added, when the block would pass 4 GiB.
  bool add(const char* name, std::size_t length);
  bool add(const std::string& name) { return add(name.data(), name.size()); }
  // Keeps the names keep(name) says yes to, in their order.
  template <typename Keep>
  void keep_if(Keep keep) {
    std::size_t kept = 0;
    for (const uint32_t start : starts_)
      if (keep(static_cast<const char*>(bytes_.data() + start))) starts_[kept++] = start;
    starts_.resize(kept);
  }
  // Puts the names in byte order. give_up (when given) is asked every few milliseconds of
  // work: when it says yes, the sort stops there, the order is left partial, and false is
  // returned.
  bool sort(const std::function<bool()>& give_up = nullptr);
  void clear();
  void reserve_bytes(std::size_t size) { bytes_.reserve(size); }

 private:
  std::vector<char> bytes_;
  std::vector<uint32_t> starts_;
};

// Directory search: the pattern's last component may hold * and ?; "*.*" matches every
// name. Ordinary files (and links to them) match; directories, devices, sockets, pipes
// and hidden names do not. Names come back sorted.
class FileSearch {
 public:
  // Lists the pattern's matches and takes the first; false when there is none. A caller
  // that lets its user give up on a big folder passes give_up: asked every few
  // milliseconds while the folder is read and sorted; when it says yes the search ends
  // there, false, with given_up() true.
  bool first(const char* pattern, const std::function<bool()>& give_up = nullptr);
  bool given_up() const { return given_up_; }
  // Takes the next match; false after the last.
  bool next();
  // The match taken: its name as the file system holds it, and its size (0 when the file
  // is gone by now).
  const std::string& name() const { return name_; }
  uint32_t size() const;
  // Every match, for a caller that keeps the list: the search is empty afterwards.
  NameList take_names();

 private:
  std::string folder_;
  NameList matches_;
  std::size_t index_ = 0;
  std::string name_;
  bool given_up_ = false;
};

// Writes size bytes as the whole new content of the file at path. They go to a new file
// in its folder, which replaces the old one only when every byte, the flush to the disk and
// the close succeeded: on any failure the new file is removed and the old one is whole.
// The new file has no name until then where the file system allows (O_TMPFILE), so a
// writer killed part way leaves nothing behind; elsewhere it is a hidden file that only
// its owner can read until it is whole.
// A device or a pipe (/dev/null, /dev/stdout) is written directly; a link of our own is
// followed to the file it names. In a world-writable sticky folder (/tmp), a name that
// belongs neither to this user nor to the folder's owner is neither replaced nor written
// through: another user may have planted it. A new file gets mode (less the umask); with
// keep_mode, a file that is replaced keeps its owner and permissions. With Sync::SESSION
// the new file takes the name without waiting for the disk: for the records of a terminal
// session, which a crash of the machine makes moot, and which a run writes on its way out.
// False with errno on any failure.
enum class Sync { DISK, SESSION };
bool replace_file(const char* path, const void* data, std::size_t size, mode_t mode,
                  bool keep_mode, Sync sync = Sync::DISK);
inline bool replace_file(const std::string& path, std::string_view data, mode_t mode,
                         bool keep_mode, Sync sync = Sync::DISK) {
  return replace_file(path.c_str(), data.data(), data.size(), mode, keep_mode, sync);
}

// Raw file I/O on a descriptor that rides out interruptions and short counts.
// Writes all of data; false at the first failure.
bool write_all(int fd, const void* data, std::size_t size);
// Reads until size bytes are in or the file ends: the bytes read, or -1 on a read error.
ssize_t read_all(int fd, void* data, std::size_t size);

}  // namespace pc
