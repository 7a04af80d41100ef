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

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace pieces {

// Characters in one piece: the 255-byte buffer less its terminating zero.
constexpr size_t PIECE_MAX = 254;
constexpr char CTRL_Z = 0x1A;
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
  explicit PieceReader(Source& source, size_t block = DEFAULT_BLOCK);

  // The next piece; false at the end of the input or after a read error.
  bool next(Piece& piece) {
    for (;;) {
      const size_t avail = end_ - pos_;
      const char* start = buf_.data() + pos_;
      const size_t limit = avail < PIECE_MAX ? avail : PIECE_MAX;
      const char* nl = static_cast<const char*>(std::memchr(start, '\n', limit));
      size_t size;
      if (nl != nullptr) {
        size = static_cast<size_t>(nl - start) + 1;
      } else if (avail >= PIECE_MAX) {
        size = PIECE_MAX;
      } else if (at_end_) {
        if (avail == 0) return false;
        size = avail;
      } else {
        refill();
        continue;
      }
      piece.data = start;
      piece.size = size;
      piece.newline = nl != nullptr;
      piece.text = size;
      if (zero_ < pos_ + size) piece.text = zero_ - pos_;
      pos_ += size;
      if (zero_ < pos_) find_zero();
      return true;
    }
  }

  // Counts pieces until the end of the input or until the count passes `stop`. `last_met_end`
  // tells whether the last piece was cut short by the end of the input (fewer than 254
  // characters and no newline), i.e. whether the read that delivered it met the end.
  uint64_t count(uint64_t stop, bool& last_met_end);

  // errno of a failed read, 0 when every read succeeded.
  int error() const { return error_; }

 private:
  void refill();
  void find_zero();
  size_t translate(size_t from, size_t to, bool final);

  Source& source_;
  std::vector<char> buf_;
  size_t pos_ = 0;        // next unread character
  size_t end_ = 0;        // end of the translated characters
  size_t zero_ = 0;       // first zero byte at or after pos_ (end_ or beyond when none)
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
    if (size > buf_.size() - used_) {
      flush();
      if (size > buf_.size()) {
        direct(data, size);
        return;
      }
    }
    std::memcpy(buf_.data() + used_, data, size);
    used_ += size;
  }
  void put(char c) {
    if (used_ == buf_.size()) flush();
    buf_[used_++] = c;
  }
  void put(const std::string& s) { put(s.data(), s.size()); }

  // Room for at least `size` bytes at the end of the buffer (size <= capacity); the
  // caller writes there and then calls commit.
  char* reserve(size_t size) {
    if (size > buf_.size() - used_) flush();
    return buf_.data() + used_;
  }
  void commit(size_t size) { used_ += size; }

  bool flush();
  int error() const { return error_; }

 private:
  void direct(const char* data, size_t size);

  Sink& sink_;
  std::vector<char> buf_;
  size_t used_ = 0;
  int error_ = 0;
};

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

}  // namespace pieces
