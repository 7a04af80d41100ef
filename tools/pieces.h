// The line read of the batch tools, done in large blocks.
//
// The tools read text the way the PC's C run time reads a text file into a 255-byte line
// buffer: the input is translated (CR LF reads as one newline, a CR not followed by LF
// stays a character, a Ctrl-Z ends the input) and cut into "pieces": a piece ends after a
// newline, after 254 characters, or at the end of the input. A line longer than 254
// characters is therefore several pieces, and every tool counts, writes and decorates it
// so. A zero byte is a character of its piece, but what the piece shows as a C string
// ends there.
//
// cut_pieces() applies that rule to raw blocks as they are read, in one pass: nothing is
// translated ahead, and a tool is handed the ordinary text between two line stops where
// it lies in the block, to copy or skip with a kernel of the set `Width` (kernels.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <concepts>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#include "kernels.h"

namespace pieces {

// Characters in one piece: the 255-byte buffer less its terminating zero.
constexpr size_t PIECE_MAX = 254;
constexpr size_t DEFAULT_BLOCK = 256 * 1024;

// Where raw bytes come from. read returns the number of bytes, 0 at the end, -1 on an
// error with errno set.
class Source {
 public:
  virtual ~Source() = default;
  virtual long read_bytes(char* buffer, size_t size) = 0;
};

class FdSource : public Source {
 public:
  explicit FdSource(int fd) : fd_(fd) {}
  long read_bytes(char* buffer, size_t size) override;

 private:
  int fd_;
};

// Bytes from memory, handed out at most `chunk` at a time (tests use small chunks to put
// the read boundaries everywhere).
class MemorySource : public Source {
 public:
  MemorySource(const char* data, size_t size, size_t chunk) : data_(data), size_(size), chunk_(chunk) {}
  long read_bytes(char* buffer, size_t size) override;

 private:
  const char* data_;
  size_t size_;
  size_t chunk_;
};

// A buffer that is not cleared when made: the tools start in a millisecond on small
// files, and clearing a megabyte of buffers they may never fill would be most of it. Only
// the bytes a read or a write put there are ever looked at.
class Bytes {
 public:
  explicit Bytes(size_t size) : data_(new char[size]), size_(size) {}
  char* data() const { return data_.get(); }
  size_t size() const { return size_; }

 private:
  std::unique_ptr<char[]> data_;
  size_t size_;
};

// The raw input, a block at a time. A block may begin with a byte the last one left over
// (a CR whose next byte had not been read yet).
class TextInput {
 public:
  // `block` is the size of one read.
  explicit TextInput(Source& source, size_t block = DEFAULT_BLOCK);

  // Reads the next block behind the last `keep` bytes of the current one. False, with an
  // empty block, when the input has nothing more (its end, or a read error).
  bool read(size_t keep);
  const char* begin() const { return buf_.data(); }
  const char* end() const { return buf_.data() + size_; }
  // errno of a failed read, 0 when every read succeeded.
  int error() const { return error_; }

 private:
  Source& source_;
  Bytes buf_;
  size_t size_ = 0;
  int error_ = 0;
};

// What a tool does with the pieces. cut_pieces calls, in the order of the input:
//   bool begin()                         a piece begins: its first character is next
//   size_t text(const char* s, size_t n) the piece's ordinary characters at s, at most n
//                                        up to the first line stop: the tool takes them
//                                        and says how many there were
//   void lone_cr()                       a CR that is a character of the piece
//   bool end(bool newline, bool zero)    the piece ends, with its newline or without; zero:
//                                        a zero byte came before its end
// begin and end return false to stop the reading there. Characters after a zero byte are
// not handed to the tool.
//
// A tool whose output does not change where a piece ends, as long as no zero byte is in
// it, may instead take the text across newlines and pieces, up to the first span stop
// (kernels.h); it says so with
//   size_t span(const char* s, size_t n) the text at s, at most n bytes, newlines and all:
//                                        the tool takes some of it and says how much
// in place of text. It is then called with begin and end only for the pieces that
// cut_pieces cuts itself: where a CR, a zero byte or the end of the input is.
//
// A tool may also take whole lines in one go, where a piece begins:
//   size_t lines(const char* s, size_t n) the text at s, at most n bytes: the tool takes
//                                        the lines at its start that are one piece each
//                                        (at most 253 characters and a newline, with no
//                                        line stop but a CR LF's CR) and says how many
//                                        bytes they were
// and is then called with begin and end for the other pieces only.
//
// Returns true when the input ended inside a piece (the read that met the end delivered
// characters), false when it ended after a whole piece, on an empty input, or when the
// tool stopped.
template <typename Tool>
concept TakesLines = requires(Tool& tool, const char* s, size_t n) {
  { tool.lines(s, n) } -> std::same_as<size_t>;
};
template <typename Tool>
concept TakesSpans = requires(Tool& tool, const char* s, size_t n) {
  { tool.span(s, n) } -> std::same_as<size_t>;
};

// The column after `n` more characters at s, in a piece that had `col` of them: a newline
// among them began a new line, and a line is cut into pieces every 254 characters.
inline size_t column_after(const char* s, size_t n, size_t col) {
  const void* nl = memrchr(s, '\n', n);
  const size_t run = nl ? static_cast<size_t>(s + n - static_cast<const char*>(nl)) - 1 : col + n;
  return run % PIECE_MAX;
}

template <typename Width, typename Tool>
bool cut_pieces(TextInput& in, Tool& tool) {
  using K = Kernels<Width>;
  size_t col = 0;      // characters of the current piece so far
  bool zero = false;   // a zero byte has been among them
  size_t keep = 0;     // bytes of the last block still to be looked at
  auto end_piece = [&](bool newline) {
    const bool shown_zero = zero;
    col = 0;
    zero = false;
    return tool.end(newline, shown_zero);
  };
  while (in.read(keep)) {
    const char* s = in.begin();
    const char* const e = in.end();
    // A read that is not the last can be told apart from the end only by the next one:
    // a CR that ends this block waits for it.
    keep = 0;
    while (s < e) {
      if (col == 0) {
        if constexpr (TakesLines<Tool>) {
          s += tool.lines(s, static_cast<size_t>(e - s));
          if (s == e) break;
        }
        if (*s == CTRL_Z) return false;
        if (*s == '\r' && s + 1 == e) break;
        if (!tool.begin()) return false;
      }
      const size_t avail = static_cast<size_t>(e - s);
      bool spanned = false;
      if constexpr (TakesSpans<Tool>) {
        if (!zero) {
          const size_t got = tool.span(s, avail);
          col = column_after(s, got, col);
          s += got;
          if (s == e) break;
          if (!is_span_stop(*s)) continue;  // the tool took less than it could
          spanned = true;
        }
      }
      if (!spanned) {
        const size_t room = PIECE_MAX - col;
        const size_t look = avail < room ? avail : room;
        size_t got;
        if constexpr (TakesSpans<Tool>) got = K::find_stop(s, look);  // only after a zero byte
        else got = zero ? K::find_stop(s, look) : tool.text(s, look);
        s += got;
        col += got;
        if (col == PIECE_MAX) {
          if (!end_piece(false)) return false;
          continue;
        }
        if (s == e) break;
      }
      const char c = *s;
      if (c == '\n') [[likely]] {
        ++s;
        if (!end_piece(true)) return false;
      } else if (c == '\r') {
        if (s + 1 == e) break;
        if (s[1] == '\n') {
          s += 2;
          if (!end_piece(true)) return false;
          continue;
        }
        if (!zero) tool.lone_cr();
        ++s;
        if (++col == PIECE_MAX && !end_piece(false)) return false;
      } else if (c == '\0') {
        zero = true;
        ++s;
        if (++col == PIECE_MAX && !end_piece(false)) return false;
      } else {  // Ctrl-Z
        if (col == 0) return false;
        end_piece(false);
        return true;
      }
    }
    keep = static_cast<size_t>(e - s);
  }
  // The end of the input, perhaps with a CR that nothing followed: it is a character. A
  // piece that the CR fills to 254 characters ends before the end is met.
  if (keep != 0) {
    if (col == 0 && !tool.begin()) return false;
    if (!zero) tool.lone_cr();
    if (++col == PIECE_MAX) {
      end_piece(false);
      return false;
    }
  }
  if (col == 0) return false;
  end_piece(false);
  return true;
}

// Where output goes. write_all returns false on an error with errno set.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool write_all(const char* data, size_t size) = 0;
};

// Output to a pipe goes through a pipe of 1 MiB where the system allows one: with the
// usual 64 KiB one, each of the tools' large writes waits for the reader several times.
class FdSink : public Sink {
 public:
  explicit FdSink(int fd);
  bool write_all(const char* data, size_t size) override;

 private:
  int fd_;
};

class StringSink : public Sink {
 public:
  bool write_all(const char* data, size_t size) override {
    text.append(data, size);
    return true;
  }
  std::string text;
};

// Buffered output. After a failed write everything else is dropped and error() holds the
// errno, so a tool can end with a failure instead of reporting success.
class LineOut {
 public:
  explicit LineOut(Sink& sink, size_t capacity = DEFAULT_BLOCK);

  void put(const char* data, size_t size) {
    if (size > cap_ - used_) {
      flush();
      if (size > cap_) {
        direct(data, size);
        return;
      }
    }
    std::memcpy(buf_.data() + used_, data, size);
    used_ += size;
  }
  void put(char c) {
    if (used_ == cap_) flush();
    buf_.data()[used_++] = c;
  }
  void put(const std::string& s) { put(s.data(), s.size()); }

  // Room for at least `size` bytes at the end of the buffer (size no more than the
  // capacity, which is at least 4 pieces); the caller writes there and then calls commit.
  char* reserve(size_t size) {
    if (size > cap_ - used_) flush();
    return buf_.data() + used_;
  }
  void commit(size_t size) { used_ += size; }
  // The free end of the buffer, `room` bytes (at least 4 pieces), for a caller that keeps
  // its own cursor there and then calls commit.
  char* window(size_t& room) {
    if (cap_ - used_ < 4 * PIECE_MAX) flush();
    room = cap_ - used_;
    return buf_.data() + used_;
  }

  bool flush();
  int error() const { return error_; }

 private:
  void direct(const char* data, size_t size);

  Sink& sink_;
  size_t cap_;  // bytes the buffer holds before it is written
  Bytes buf_;
  size_t used_ = 0;
  int error_ = 0;
};

// What the tools share around the work: opening the named file, and the ending that
// turns a failed read or write into exit code EXIT_TROUBLE with a one-line message.
constexpr int EXIT_TROUBLE = 2;

// Reads n from the command line as a full-range count (to_count); false after
// "<tool>: n out of range or not a number: '<text>'" on standard error, for the tool to
// end as its usage text ends.
bool count_argument(const char* tool, const char* text, int64_t& n);

// Opens `path` for reading; on failure writes "<tool>: cannot open '<path>': <reason>" to
// standard error and returns -1. A directory counts as a file that cannot be opened.
int open_input(const char* tool, const char* path);

// Flushes `out` and checks the input and the output. Returns 0 when all went well, else
// EXIT_TROUBLE after a message on standard error (none for a closed pipe, as other
// filters do). `input_name` names the input in the message ("'x.txt'" or "standard input").
int finish(const char* tool, const std::string& input_name, const TextInput* in, LineOut& out);

// The whole run of a tool on a named file: open it (EXIT_TROUBLE when it cannot be), hand
// it to `work`, close it and end as finish() says.
// `block` is the size of one read.
template <typename Work>
int run_on_file(const char* tool, const char* path, LineOut& out, Work work,
                size_t block = DEFAULT_BLOCK) {
  const int fd = open_input(tool, path);
  if (fd < 0) return EXIT_TROUBLE;
  FdSource source(fd);
  TextInput in(source, block);
  work(in);
  const int status = finish(tool, std::string("'") + path + "'", &in, out);
  ::close(fd);
  return status;
}

}  // namespace pieces
