/*
 * Moves bytes between descriptors or memory and the tools' buffers, and turns failures into
 * messages and exit codes. TextInput pulls blocks from a Source, and LineOut gathers output for a
 * Sink. Both keep the first errno they meet, so a tool can run on until finish() flushes and
 * reports it.
 */
#include "pieces.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "screen/runtime.h"

namespace pieces {

long FdSource::read_bytes(char* buffer, size_t size) {
  for (;;) {
    ssize_t got = ::read(fd_, buffer, size);
    if (got >= 0 || errno != EINTR) return static_cast<long>(got);
  }
}

long MemorySource::read_bytes(char* buffer, size_t size) {
  size_t n = size < chunk_ ? size : chunk_;
  if (n > size_) n = size_;
  std::memcpy(buffer, data_, n);
  data_ += n;
  size_ -= n;
  return static_cast<long>(n);
}

// The extra byte leaves room for a CR kept from the last block: with keep at 1, a read still asks
// for a whole block.
TextInput::TextInput(Source& source, size_t block) : source_(source), buf_(block + 1) {}

bool TextInput::read(size_t keep) {
  char* const b = buf_.data();
  if (keep != 0) std::memmove(b, b + size_ - keep, keep);
  size_ = keep;
  if (error_ != 0) return false;
  const long got = source_.read_bytes(b + keep, buf_.size() - keep);
  if (got < 0) error_ = errno;
  if (got <= 0) return false;
  size_ += static_cast<size_t>(got);
  return true;
}

constexpr int PIPE_BYTES = 1 << 20;

FdSink::FdSink(int fd) : fd_(fd) {
  struct stat st {};
  // A smaller limit (fs.pipe-max-size) or the user's quota of pipe memory refuses it:
  // the pipe then stays as it is.
  if (::fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::fcntl(fd, F_GETPIPE_SZ) < PIPE_BYTES)
    ::fcntl(fd, F_SETPIPE_SZ, PIPE_BYTES);
}

bool FdSink::write_all(const char* data, size_t size) {
  // A write may take only part: if 60 of 100 bytes go out, the next turn starts 60 further on with
  // 40 left.
  while (size > 0) {
    ssize_t put = ::write(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += put;
    size -= static_cast<size_t>(put);
  }
  return true;
}

// The floor of 1016 bytes (4 * 254) lets window() keep its promise of room after a flush.
LineOut::LineOut(Sink& sink, size_t capacity)
    : sink_(sink), cap_(capacity < 4 * PIECE_MAX ? 4 * PIECE_MAX : capacity), buf_(cap_) {}

bool LineOut::flush() {
  if (used_ > 0 && error_ == 0 && !sink_.write_all(buf_.data(), used_)) error_ = errno ? errno : EIO;
  // Emptied even after a failure, so that put() and reserve() still find room; those bytes are
  // dropped.
  used_ = 0;
  return error_ == 0;
}

void LineOut::direct(const char* data, size_t size) {
  if (error_ == 0 && !sink_.write_all(data, size)) error_ = errno ? errno : EIO;
}

bool count_argument(const char* tool, const char* text, int64_t& n) {
  if (to_count(text, n)) return true;
  std::fprintf(stderr, "%s: n out of range or not a number: '%s'\n", tool, visible(text).c_str());
  return false;
}

int open_input(const char* tool, const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  int reason = errno;
  if (fd >= 0) {
    struct stat st {};
    // Opening a directory read-only succeeds, so it has to be caught here, before the first read
    // fails.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      reason = EISDIR;
    }
  }
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot open '%s': %s\n", tool, visible(path).c_str(),
                 std::strerror(reason));
    return -1;
  }
#if defined(POSIX_FADV_SEQUENTIAL)
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return fd;
}

int finish(const char* tool, const std::string& input_name, const TextInput* in, LineOut& out) {
  // Flushing first brings out an error in the last buffered bytes before the status is decided.
  out.flush();
  int status = 0;
  if (in != nullptr && in->error() != 0) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", tool, input_name.c_str(),
                 std::strerror(in->error()));
    status = EXIT_TROUBLE;
  }
  if (out.error() != 0) {
    if (out.error() != EPIPE)
      std::fprintf(stderr, "%s: write error: %s\n", tool, std::strerror(out.error()));
    status = EXIT_TROUBLE;
  }
  return status;
}

}  // namespace pieces
