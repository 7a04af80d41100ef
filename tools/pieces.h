// The line read of the batch tools, done in large blocks.
//
// The tools read text the way the PC's C run time reads a text file into a 255-byte line
// buffer: the input is first translated (CR LF reads as one newline, a CR not followed by
// LF stays a character, a Ctrl-Z ends the input), then cut into "pieces": a piece ends
// after a newline, after 254 characters, or at the end of the input. A line longer than
// 254 characters is therefore several pieces, and every tool counts, writes and decorates
// it so.
//
// Instead of reading 254 bytes at a time, PieceReader reads large blocks, translates them
// in place and hands out each piece as a pointer into its buffer; a piece never straddles
// two reads because a short tail is moved to the front of the buffer before the next read.
// LineOut gathers output in a large buffer and writes it in big blocks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pieces {

// Characters in one piece: the 255-byte buffer less its terminating zero.
constexpr size_t PIECE_MAX = 254;
constexpr char CTRL_Z = 0x1A;
constexpr size_t DEFAULT_BLOCK = 256 * 1024;
// Bytes past the end of a buffer that fast copies may read or write: LineOut::put_short
// copies SHORT_COPY bytes at least, and then in steps of 16.
constexpr size_t SHORT_COPY = 128;
constexpr size_t COPY_SLACK = SHORT_COPY + 16;
static_assert(COPY_SLACK >= 128, "copy_to_newline reads and writes 128 bytes");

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
// files, and clearing a megabyte of buffers they may never fill would be most of it.
template <typename T>
class Bytes {
 public:
  explicit Bytes(size_t size) : data_(new T[size]), size_(size) {}
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  size_t size() const { return size_; }
  T& operator[](size_t i) { return data_[i]; }
  const T& operator[](size_t i) const { return data_[i]; }

 private:
  std::unique_ptr<T[]> data_;
  size_t size_;
};

// One bit for each newline among the 64 bytes at p.
inline uint64_t newline_mask(const char* p) {
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  uint64_t m = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    m |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)))) << (16 * i);
  }
  return m;
#else
  uint64_t m = 0;
  for (int i = 0; i < 64; ++i) m |= static_cast<uint64_t>(p[i] == '\n') << i;
  return m;
#endif
}

// Copies the 128 bytes at p to d and returns where the first newline among them is, 127
// when there is none before the last: a line of ordinary length is found and copied in
// one go, instead of being listed first and copied after.
inline size_t copy_to_newline(char* d, const char* p) {
#if defined(__SSE2__)
  const __m128i nl = _mm_set1_epi8('\n');
  uint64_t lo = 0, hi = 0;
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16 * i), v);
    lo |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)))) << (16 * i);
  }
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 64 + 16 * i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 64 + 16 * i), v);
    hi |= static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl)))) << (16 * i);
  }
  // Without a branch: whether the newline is in the first or second half changes from line
  // to line at random. The top bits are set so that the counts need no test for zero; a
  // newline at 127 thus reads as none, which only sends that line the slow way.
  constexpr uint64_t TOP = uint64_t{1} << 63;
  const uint64_t first = static_cast<uint64_t>(std::countr_zero(lo | TOP));
  const uint64_t second = 64 + static_cast<uint64_t>(std::countr_zero(hi | TOP));
  const uint64_t in_second = uint64_t{0} - static_cast<uint64_t>(lo == 0);
  return static_cast<size_t>((first & ~in_second) | (second & in_second));
#else
  std::memcpy(d, p, 128);
  const void* q = std::memchr(p, '\n', 127);
  return q ? static_cast<size_t>(static_cast<const char*>(q) - p) : 127;
#endif
}

struct Piece {
  const char* data;  // the piece's characters, inside the reader's buffer
  size_t size;       // characters in the piece, its newline included
  size_t text;       // characters before the first zero byte (size when there is none)
  bool newline;      // the piece ends with its line's newline

  // The piece as a C string sees it: up to its first zero byte, without the newline.
  size_t line_length() const { return (newline && text == size) ? size - 1 : text; }
};

class PieceReader {
 public:
  // `block` is the size of one read (below 4 GiB).
  explicit PieceReader(Source& source, size_t block = DEFAULT_BLOCK);

  // The next piece; false at the end of the input or after a read error.
  bool next(Piece& piece) {
    for (;;) {
      const size_t avail = end_ - pos_;
      const size_t room = PIECE_MAX - col_;
      const size_t look = avail < room ? avail : room;
      size_t size;
      bool newline = false;
      if (const void* nl = std::memchr(buf_.data() + pos_, '\n', look)) {
        size = static_cast<size_t>(static_cast<const char*>(nl) - (buf_.data() + pos_)) + 1;
        newline = true;
      } else if (avail >= room) {
        size = room;
      } else if (at_end_) {
        if (avail == 0) return false;
        size = avail;
      } else {
        refill();
        continue;
      }
      col_ = 0;
      hand_out(piece, pos_, size, newline);
      return true;
    }
  }

  // Every piece to `take(const Piece&)`, in order, until it returns false or the input
  // ends. For the tools that visit every piece: the newlines are found 64 bytes at a
  // time, a few kilobytes ahead of the cutting, and `take` is inlined into the loop, so
  // a line costs a few instructions beyond its copy.
  template <typename Take>
  void each_piece(Take&& take) {
    Piece piece;
    // A piece begun by span() is finished the slow way first.
    if (col_ != 0 && (!next(piece) || !take(piece))) return;
    for (;;) {
      // The state lives in locals while a block is cut: the tools copy through char
      // pointers, which may alias any member, and would make every member a reload.
      const char* const b = buf_.data();
      const size_t end = end_;
      size_t zero = zero_;
      size_t start = pos_;
      auto give = [&](size_t size, bool newline) {
        piece.data = b + start;
        piece.size = size;
        piece.newline = newline;
        piece.text = size;
        start += size;
        if (zero < start) [[unlikely]] {
          piece.text = zero - (start - size);
          pos_ = start;
          find_zero(start);
          zero = zero_;
        }
        if (take(piece)) return true;
        pos_ = start;
        return false;
      };
      // The newlines of a stretch are listed first and the pieces cut after: a loop that
      // went from one newline to the next would guess wrong at almost every line where
      // its 64-byte steps begin and end.
      uint32_t lines[STRETCH + 8];
      for (size_t i = start; i < end;) {
        const size_t stop = end - i < STRETCH ? end : i + STRETCH;
        size_t count = 0;
        for (; i < stop; i += 64) {
          uint64_t m = newline_mask(b + i);
          if (stop - i < 64) m &= (uint64_t{1} << (stop - i)) - 1;
          // Four places are written whatever the count (the list has room to spare), so
          // that ordinary text, one or two newlines in 64 bytes, runs without a branch.
          const uint32_t base = static_cast<uint32_t>(i);
          for (int j = 0; j < 4; ++j) {
            lines[count] = base + static_cast<uint32_t>(std::countr_zero(m));
            count += m != 0;
            m &= m - 1;
          }
          for (; m != 0; m &= m - 1) lines[count++] = base + static_cast<uint32_t>(std::countr_zero(m));
        }
        for (size_t k = 0; k < count; ++k) {
          const size_t nl = lines[k];
          // A line of 254 characters or more: its full pieces come first.
          while (nl - start >= PIECE_MAX) [[unlikely]]
            if (!give(PIECE_MAX, false)) return;
          if (!give(nl + 1 - start, true)) return;
        }
      }
      // No newline after start: full pieces, then a short tail that waits for the next
      // read or is the last piece.
      while (end - start >= PIECE_MAX)
        if (!give(PIECE_MAX, false)) return;
      pos_ = start;
      if (at_end_) {
        if (end > start) give(end - start, false);
        return;
      }
      refill();
    }
  }

  // For filters to which only zero bytes make the pieces matter: the characters from here
  // up to the next zero byte or the end of what is buffered, whatever pieces they span.
  // False when a zero byte is next (next() then gives the rest of its piece) or at the end.
  bool span(const char*& data, size_t& size);

  // For a tool that cuts short lines itself: the characters from here to the end of what
  // is buffered, and how many of them come before the first zero byte. Up to COPY_SLACK
  // bytes past the end may be read (their values mean nothing). False while a piece is
  // half handed out by span().
  bool window(const char*& data, size_t& size, size_t& text) const {
    if (col_ != 0) return false;
    data = buf_.data() + pos_;
    size = end_ - pos_;
    text = (zero_ < end_ ? zero_ : end_) - pos_;
    return true;
  }
  // Moves past the first `n` characters of window(), whole pieces that the caller took
  // itself (n no more than its text).
  void skip(size_t n) { pos_ += n; }

  // Bytes whose newlines each_piece lists at a time: small enough to keep the list in
  // the first-level cache.
  static constexpr size_t STRETCH = 4096;

  // errno of a failed read, 0 when every read succeeded.
  int error() const { return error_; }

 private:
  void refill();
  void find_zero(size_t from);

  // Fills in the piece of `size` characters at `at` and moves past it.
  void hand_out(Piece& piece, size_t at, size_t size, bool newline) {
    piece.data = buf_.data() + at;
    piece.size = size;
    piece.newline = newline;
    piece.text = size;
    pos_ = at + size;
    if (zero_ < pos_) {
      piece.text = zero_ - at;
      find_zero(pos_);
    }
  }

  Source& source_;
  Bytes<char> buf_;
  size_t pos_ = 0;        // next unread character
  size_t end_ = 0;        // end of the translated characters
  size_t zero_ = 0;       // first zero byte at or after pos_ (end_ or beyond when none)
  size_t col_ = 0;        // characters of the current piece already handed out by span()
  bool held_cr_ = false;  // a CR at buf_[end_] waits to see whether LF follows it
  bool at_end_ = false;   // no more characters will come (end of input, Ctrl-Z or error)
  int error_ = 0;
};

// Where output goes. write_all returns false on an error with errno set.
class Sink {
 public:
  virtual ~Sink() = default;
  virtual bool write_all(const char* data, size_t size) = 0;
};

class FdSink : public Sink {
 public:
  explicit FdSink(int fd) : fd_(fd) {}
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
  ~LineOut() = default;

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
  // For short pieces of at most PIECE_MAX * 2 bytes whose source may be read up to
  // COPY_SLACK bytes past its end: copies in fixed 16-byte steps instead of a call.
  void put_short(const char* data, size_t size) {
    if (size > cap_ - used_) flush();
    copy_short(buf_.data() + used_, data, size);
    used_ += size;
  }
  // The copy of put_short, to a place that reserve() gave.
  static void copy_short(char* d, const char* data, size_t size) {
    // A fixed first stretch that covers most lines: a copy loop whose length changes with
    // every line costs a mispredicted branch per line, which is most of the work here.
    std::memcpy(d, data, SHORT_COPY);
    for (size_t k = SHORT_COPY; k < size; k += 16) std::memcpy(d + k, data + k, 16);
  }
  void put(char c) {
    if (used_ == cap_) flush();
    buf_[used_++] = c;
  }
  void put(const std::string& s) { put(s.data(), s.size()); }

  // Room for at least `size` bytes at the end of the buffer (size <= capacity); the
  // caller writes there and then calls commit.
  char* reserve(size_t size) {
    if (size > cap_ - used_) flush();
    return buf_.data() + used_;
  }
  void commit(size_t size) { used_ += size; }
  size_t capacity() const { return cap_; }
  // The free end of the buffer, `room` bytes, for a caller that writes there itself
  // (up to COPY_SLACK bytes more may be scribbled past it) and then calls commit.
  char* window(size_t& room) {
    room = cap_ - used_;
    return buf_.data() + used_;
  }

  bool flush();
  int error() const { return error_; }

 private:
  void direct(const char* data, size_t size);

  Sink& sink_;
  size_t cap_;             // bytes the buffer holds before it is written
  Bytes<char> buf_;  // cap_ and room for put_short's overrun
  size_t used_ = 0;
  int error_ = 0;
};

// Whether the scans and copies may take the processor's wider steps (AVX2) when it has
// them; they do unless told otherwise. Tests turn them off to run the SSE2 steps too.
void allow_wide_steps(bool allow);

// The tools' own work, on a reader and an output, so that tests can run it in memory.
// TakeRow: writes piece n (1-based) without its newline, and "\n" after it when asked.
void take_row(PieceReader& reader, LineOut& out, int16_t n, bool newline);
// RowCount: the number of reads the run time's line loop makes, the one that meets the
// end of the input included; counting stops once it passes `stop`.
uint64_t row_count(PieceReader& reader, uint64_t stop);
// AddText: mode is 'I', 'i', 'A' or 'a'.
void add_text(PieceReader& reader, LineOut& out, const std::string& text, char mode);
// TickQuote: a backquote before every %, <, > and |; a zero byte ends its piece.
void tick_quote(PieceReader& reader, LineOut& out);

// What the tools share around the work: opening the named file, and the ending that
// turns a failed read or write into exit code EXIT_TROUBLE with a one-line message.
constexpr int EXIT_TROUBLE = 2;

// Opens `path` for reading; on failure writes "<tool>: cannot open '<path>': <reason>" to
// standard error and returns -1. A directory counts as a file that cannot be opened.
int open_input(const char* tool, const char* path);

// Flushes `out` and checks the reader and the output. Returns 0 when all went well, else
// EXIT_TROUBLE after a message on standard error (none for a closed pipe, as other
// filters do). `input_name` names the input in the message ("'x.txt'" or "standard input").
int finish(const char* tool, const std::string& input_name, const PieceReader* reader, LineOut& out);

// The whole run of a tool on a named file: open it (EXIT_TROUBLE when it cannot be), hand
// its pieces to `work`, close it and end as finish() says.
template <typename Work>
int run_on_file(const char* tool, const char* path, LineOut& out, Work work) {
  const int fd = open_input(tool, path);
  if (fd < 0) return EXIT_TROUBLE;
  FdSource source(fd);
  PieceReader reader(source);
  work(reader);
  const int status = finish(tool, std::string("'") + path + "'", &reader, out);
  ::close(fd);
  return status;
}

}  // namespace pieces
