// The DOS services the programs rely on, on Linux: text files in text mode, whole reads
// and writes, environment and PATH, directory search, running a program and waiting for it, the DOS version.
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fnmatch.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <dirent.h>
#include <unistd.h>
#include <vector>

#include "machine.h"

extern char** environ;

namespace pc {

// ---- text files -------------------------------------------------------------------------

TextFile::~TextFile() { close(); }

bool TextFile::open(const char* path, bool regular_only) {
  close();
  // Opening a pipe that has no writer would wait for one: an ordinary file never does.
  fd_ = ::open(path, O_RDONLY | O_CLOEXEC | (regular_only ? O_NONBLOCK : 0));
  if (fd_ < 0) return false;
  struct stat st {};
  // A directory opens on Linux but is no text file.
  if (::fstat(fd_, &st) != 0 || S_ISDIR(st.st_mode) || (regular_only && !S_ISREG(st.st_mode))) {
    close();
    errno = EISDIR;
    return false;
  }
  ctrl_z_ = false;
  pos_ = len_ = 0;
  return true;
}

void TextFile::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int TextFile::peek_byte() {
  if (ctrl_z_) return -1;
  if (pos_ == len_) {
    if (fd_ < 0) return -1;
    ssize_t n;
    do n = ::read(fd_, buf_, sizeof buf_);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return -1;
    pos_ = 0;
    len_ = static_cast<std::size_t>(n);
  }
  const auto c = static_cast<unsigned char>(buf_[pos_]);
  if (c == 0x1A) {  // Ctrl-Z ends the text
    ctrl_z_ = true;
    return -1;
  }
  return c;
}

int TextFile::next_byte() {
  int c = peek_byte();
  if (c < 0) return c;
  ++pos_;
  if (c == '\r') {
    // CR LF reads as one newline; a lone CR stays a character.
    if (peek_byte() == '\n') {
      ++pos_;
      return '\n';
    }
  }
  return c;
}

bool TextFile::read_line(char* buffer, std::size_t size, std::size_t* length) {
  if (size == 0) return false;
  std::size_t n = 0;
  while (n + 1 < size) {
    const int c = next_byte();
    if (c < 0) break;
    buffer[n++] = static_cast<char>(c);
    if (c == '\n') break;
  }
  buffer[n] = '\0';
  if (length != nullptr) *length = n;
  return n > 0;
}

// ---- raw file I/O ------------------------------------------------------------------------

bool write_all(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

ssize_t read_all(int fd, void* data, std::size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  std::size_t got = 0;
  while (got < size) {
    const ssize_t n = ::read(fd, p + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
}

// ---- environment ------------------------------------------------------------------------

const char* get_env(const char* name) { return std::getenv(name); }

namespace {
bool is_regular_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
}  // namespace

bool search_path(const char* name, std::string& found) {
  if (name == nullptr || *name == '\0') return false;
  if (is_regular_file(name)) {
    found = name;
    return true;
  }
  if (std::strchr(name, '/') != nullptr) return false;
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  const std::string list = path;
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t end = list.find(':', start);
    if (end == std::string::npos) end = list.size();
    // An empty entry is the current directory.
    std::string dir = end > start ? list.substr(start, end - start) : std::string(1, '.');
    std::string candidate = dir;
    if (candidate.back() != '/') candidate += '/';
    candidate += name;
    if (is_regular_file(candidate)) {
      found = candidate;
      return true;
    }
    start = end + 1;
  }
  return false;
}

// ---- directory search -------------------------------------------------------------------

bool NameList::add(const char* name, std::size_t length) {
  if (bytes_.size() + length + 1 > UINT32_MAX) return false;
  starts_.push_back(static_cast<uint32_t>(bytes_.size()));
  bytes_.insert(bytes_.end(), name, name + length + 1);
  return true;
}

void NameList::clear() {
  bytes_.clear();
  starts_.clear();
}

namespace {

// A name taken eight bytes at a time: as a number, the first byte highest and zeros past
// the name's end, a key orders names as their bytes do.
struct SortKey {
  uint64_t key;
  uint32_t start;
};

uint64_t key_at(const char* p, std::size_t readable) {
  uint64_t v = 0;
  std::memcpy(&v, p, readable < 8 ? readable : 8);
  if constexpr (std::endian::native == std::endian::little) {
    // The first zero byte ends the name: the bytes after it belong to the next one.
    const uint64_t zero = (v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL;
    if (zero != 0) {
      const int bytes = __builtin_ctzll(zero) / 8;
      v = bytes == 0 ? 0 : v & (~0ULL >> (64 - 8 * bytes));
    }
    return __builtin_bswap64(v);
  } else {
    for (int i = 0; i < 8; ++i)
      if (((v >> (56 - 8 * i)) & 0xFF) == 0) return i == 0 ? 0 : v & ~(~0ULL >> (8 * i));
    return v;
  }
}

// Asks a caller's give_up after about this many names of work (a few milliseconds), never
// more often: the question may cost a system call.
class GiveUpPace {
 public:
  explicit GiveUpPace(const std::function<bool()>& give_up) : give_up_(give_up) {}
  static constexpr std::size_t STEP = std::size_t{1} << 15;
  // Notes n names of work done; false once the caller has given up.
  bool done(std::size_t n) {
    if (given_up_ || !give_up_) return !given_up_;
    done_ += n;
    if (done_ < STEP) return true;
    done_ = 0;
    given_up_ = give_up_();
    return !given_up_;
  }

 private:
  const std::function<bool()>& give_up_;
  std::size_t done_ = 0;
  bool given_up_ = false;
};

// Sorts by key: split in place around a pivot (smaller keys, equal ones, greater ones)
// until the parts are at most STEP keys, each then sorted whole, so that the pace is asked
// between steps of bounded work however many keys there are, and no memory is added. A
// split that goes too deep (keys chosen against the pivot rule) sorts the rest whole.
bool sort_by_key(SortKey* first, SortKey* last, GiveUpPace& pace, int depth_left) {
  while (last - first > static_cast<std::ptrdiff_t>(GiveUpPace::STEP) && depth_left-- > 0) {
    const uint64_t a = first->key, b = first[(last - first) / 2].key, c = last[-1].key;
    const uint64_t pivot = std::max(std::min(a, b), std::min(std::max(a, b), c));
    SortKey* const equal = std::partition(first, last, [pivot](const SortKey& k) { return k.key < pivot; });
    SortKey* const greater = std::partition(equal, last, [pivot](const SortKey& k) { return k.key == pivot; });
    if (!pace.done(static_cast<std::size_t>(last - first))) return false;
    // The smaller part first, the larger one in this loop: the depth of calls stays small.
    if (equal - first < last - greater) {
      if (!sort_by_key(first, equal, pace, depth_left)) return false;
      first = greater;
    } else {
      if (!sort_by_key(greater, last, pace, depth_left)) return false;
      last = equal;
    }
  }
  std::sort(first, last, [](const SortKey& x, const SortKey& y) { return x.key < y.key; });
  return pace.done(static_cast<std::size_t>(last - first));
}

// Sorts by eight bytes at depth, then each run of names equal so far by the next eight.
// Two names that end inside the same eight bytes and agree there are the same name, so
// every run of more than one goes on past them.
bool sort_keys(SortKey* first, SortKey* last, const std::vector<char>& bytes, std::size_t depth,
               GiveUpPace& pace) {
  const char* const base = bytes.data();
  for (SortKey* k = first; k != last; ++k) {
    const std::size_t at = k->start + depth;
    k->key = key_at(base + at, bytes.size() - at);
  }
  const auto count = static_cast<std::size_t>(last - first);
  if (!sort_by_key(first, last, pace, 2 * static_cast<int>(std::bit_width(count)))) return false;
  for (SortKey* run = first; run != last;) {
    SortKey* end = run + 1;
    while (end != last && end->key == run->key) ++end;
    if (end - run > 1 && !sort_keys(run, end, bytes, depth + 8, pace)) return false;
    run = end;
  }
  return true;
}

}  // namespace

bool NameList::sort(const std::function<bool()>& give_up) {
  std::vector<SortKey> keys(starts_.size());
  for (std::size_t i = 0; i < keys.size(); ++i) keys[i].start = starts_[i];
  GiveUpPace pace(give_up);
  if (!sort_keys(keys.data(), keys.data() + keys.size(), bytes_, 0, pace)) return false;
  for (std::size_t i = 0; i < keys.size(); ++i) starts_[i] = keys[i].start;
  return true;
}

bool FileSearch::first(const char* pattern, const std::function<bool()>& give_up) {
  matches_.clear();
  index_ = 0;
  given_up_ = false;
  GiveUpPace pace(give_up);
  std::string pat = pattern != nullptr ? pattern : "";
  const auto slash = pat.rfind('/');
  folder_ = slash == std::string::npos ? std::string(1, '.')
            : slash == 0                 ? std::string(1, '/')
                                         : pat.substr(0, slash);
  std::string mask = slash == std::string::npos ? pat : pat.substr(slash + 1);
  if (mask == "*.*" || mask.empty()) mask.assign(1, '*');
  const bool every = mask == "*";
  if (DIR* d = ::opendir(folder_.c_str())) {
    const int fd = ::dirfd(d);
    // The folder's own size is about what its names take on the common file systems:
    // room for them at once, and what stays unused is never touched.
    struct stat folder {};
    if (::fstat(fd, &folder) == 0 && folder.st_size > 0)
      matches_.reserve_bytes(static_cast<std::size_t>(std::min<off_t>(folder.st_size, 256 << 20)));
    while (const dirent* e = ::readdir(d)) {
      if (e->d_name[0] == '.') continue;  // hidden names, "." and ".."
      if (!every && ::fnmatch(mask.c_str(), e->d_name, FNM_PERIOD) != 0) continue;
      // The entry's type says what it is, except for a link (followed: a link to a file
      // is listed) and on a file system that does not tell.
      if (e->d_type != DT_REG) {
        if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) continue;
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode)) continue;
      }
      if (!matches_.add(e->d_name, std::strlen(e->d_name))) break;
      // Reading a name costs several times what sorting one does.
      if (!pace.done(8)) break;
    }
    ::closedir(d);
  }
  given_up_ = !pace.done(0) || !matches_.sort(give_up) || (give_up && give_up());
  if (given_up_) {
    matches_.clear();
    return false;
  }
  return next();
}

bool FileSearch::next() {
  if (index_ >= matches_.size()) return false;
  name_ = matches_[index_];
  ++index_;
  return true;
}

uint32_t FileSearch::size() const {
  struct stat st {};
  const std::string path = folder_ + '/' + name_;
  if (::stat(path.c_str(), &st) != 0) return 0;
  return static_cast<uint32_t>(std::min<off_t>(st.st_size, 0xFFFFFFFF));
}

NameList FileSearch::take_names() {
  NameList names = std::move(matches_);
  matches_.clear();
  index_ = 0;
  return names;
}

// ---- running a program ------------------------------------------------------------------

namespace {
bool is_executable_file(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

bool resolve_program(const char* name, std::string& path) {
  std::string base = name;
  if (base.empty()) return false;
  // Relative to the current directory, never along PATH.
  if (base.find('/') == std::string::npos) base.insert(0, "./");
  const auto last_slash = base.rfind('/');
  const bool has_extension = base.find('.', last_slash + 1) != std::string::npos;
  std::vector<std::string> candidates{base};
  if (!has_extension) {
    candidates.push_back(base + ".COM");
    candidates.push_back(base + ".EXE");
  }
  for (const auto& c : candidates)
    if (is_executable_file(c)) {
      path = c;
      return true;
    }
  return false;
}
}  // namespace

int run_program(const char* name, const char* argument) {
  Backend* b = current_backend();
  // What the caller drew before the run (a "Getting help..." box) is shown first.
  if (b != nullptr) b->present(machine());
  std::string path;
  if (name == nullptr || !resolve_program(name, path)) return -1;
  if (b != nullptr) b->suspend();
  std::fflush(stdout);
  std::string arg = argument != nullptr ? argument : "";
  char* argv[] = {path.data(), arg.data(), nullptr};
  pid_t pid = -1;
  int status = 0;
  const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, nullptr, argv, environ);
  if (rc == 0) {
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
  if (b != nullptr) b->resume(machine(), rc == 0 && WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  if (rc != 0) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

uint16_t dos_version() {
  // The minor number is the version's hundredths, as DOS reports it: 3.3 and 3.30 are
  // both major 3, minor 30. Anything that is not MAJOR.MINOR leaves the layer's 5.0.
  constexpr uint16_t kDefault = 0x0005;
  const char* text = std::getenv("PELMORA_DOS_VERSION");
  if (text == nullptr) return kDefault;
  const char* p = text;
  unsigned major = 0;
  int digits = 0;
  while (*p >= '0' && *p <= '9' && digits < 3) major = major * 10 + unsigned(*p++ - '0'), ++digits;
  if (digits == 0 || major > 255 || *p++ != '.') return kDefault;
  unsigned minor = 0;
  digits = 0;
  while (*p >= '0' && *p <= '9' && digits < 2) minor = minor * 10 + unsigned(*p++ - '0'), ++digits;
  if (digits == 0 || *p != '\0') return kDefault;
  if (digits == 1) minor *= 10;
  return static_cast<uint16_t>(major | (minor << 8));
}

}  // namespace pc
