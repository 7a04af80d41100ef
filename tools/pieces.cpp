#include "pieces.h"

#include <cerrno>
#include <bit>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pieces {

namespace {
constexpr size_t NONE = static_cast<size_t>(-1);
}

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

// Room for a block, plus the short tail moved to the front and a held CR.
PieceReader::PieceReader(Source& source, size_t block)
    : source_(source), buf_(block + PIECE_MAX + 2 + COPY_SLACK), zero_(NONE) {}

void PieceReader::refill() {
  // Only a tail shorter than a piece is left: move it, and a held CR, to the front.
  const size_t tail = end_ - pos_;
  if (pos_ > 0) {
    std::memmove(buf_.data(), buf_.data() + pos_, tail + (held_cr_ ? 1 : 0));
    pos_ = 0;
    end_ = tail;
  }
  const size_t from = end_;  // the held CR, if any, is translated again with the new bytes
  const size_t write_at = end_ + (held_cr_ ? 1 : 0);
  long got = source_.read_bytes(buf_.data() + write_at, buf_.size() - COPY_SLACK - write_at);
  bool final = false;
  if (got < 0) {
    error_ = errno;
    got = 0;
  }
  if (got == 0) final = true;
  size_t stop = write_at + static_cast<size_t>(got);
  if (const void* z = std::memchr(buf_.data() + write_at, CTRL_Z, static_cast<size_t>(got))) {
    stop = static_cast<size_t>(static_cast<const char*>(z) - buf_.data());
    final = true;
  }
  held_cr_ = false;
  end_ = translate(from, stop, final);
  if (final) at_end_ = true;
  find_zero(pos_);
}

bool PieceReader::span(const char*& data, size_t& size) {
  if (pos_ == end_) {
    if (at_end_) return false;
    refill();
    if (pos_ == end_) return false;
  }
  const size_t stop = zero_ < end_ ? zero_ : end_;
  if (stop == pos_) return false;
  // Follow the pieces through the span: after its last newline a new piece began.
  size_t last_nl = NONE;
  if (const void* nl = memrchr(buf_.data() + pos_, '\n', stop - pos_)) {
    last_nl = static_cast<size_t>(static_cast<const char*>(nl) - buf_.data());
  }
  const size_t since = last_nl == NONE ? col_ + (stop - pos_) : stop - (last_nl + 1);
  col_ = since % PIECE_MAX;
  data = buf_.data() + pos_;
  size = stop - pos_;
  pos_ = stop;
  return true;
}

// CR LF becomes LF, in place; a lone CR stays. A CR at the very end of what has been read
// so far cannot be judged yet: it is kept at buf_[end] and held for the next read.
size_t PieceReader::translate(size_t from, size_t to, bool final) {
  char* b = buf_.data();
  const void* first = std::memchr(b + from, '\r', to - from);
  if (first == nullptr) return to;
  size_t r = static_cast<size_t>(static_cast<const char*>(first) - b);
  size_t w = r;
  while (r < to) {  // b[r] is a CR
    if (r + 1 == to) {
      b[w] = '\r';
      if (!final) {
        held_cr_ = true;
        return w;
      }
      return w + 1;
    }
    if (b[r + 1] != '\n') b[w++] = '\r';
    ++r;
    const void* next = std::memchr(b + r, '\r', to - r);
    const size_t run_end = next ? static_cast<size_t>(static_cast<const char*>(next) - b) : to;
    std::memmove(b + w, b + r, run_end - r);
    w += run_end - r;
    r = run_end;
  }
  return w;
}

void PieceReader::find_zero(size_t from) {
  const void* z = std::memchr(buf_.data() + from, 0, end_ - from);
  zero_ = z ? static_cast<size_t>(static_cast<const char*>(z) - buf_.data()) : NONE;
}

bool FdSink::write_all(const char* data, size_t size) {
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

LineOut::LineOut(Sink& sink, size_t capacity)
    : sink_(sink), cap_(capacity < 4 * PIECE_MAX ? 4 * PIECE_MAX : capacity), buf_(cap_ + COPY_SLACK) {}

bool LineOut::flush() {
  if (used_ > 0 && error_ == 0 && !sink_.write_all(buf_.data(), used_)) error_ = errno ? errno : EIO;
  used_ = 0;
  return error_ == 0;
}

void LineOut::direct(const char* data, size_t size) {
  if (error_ == 0 && !sink_.write_all(data, size)) error_ = errno ? errno : EIO;
}

void take_row(PieceReader& reader, LineOut& out, int16_t n, bool newline) {
  if (n <= 0) return;
  Piece piece;
  for (int16_t i = 1; i < n; ++i)
    if (!reader.next(piece)) return;
  if (!reader.next(piece)) return;
  out.put(piece.data, piece.line_length());
  if (newline) out.put('\n');
}

uint64_t row_count(PieceReader& reader, uint64_t stop) {
  uint64_t pieces = 0;
  bool last_met_end = false;  // the last piece was cut short by the end of the input
  reader.each_piece([&](const Piece& piece) {
    ++pieces;
    last_met_end = !piece.newline && piece.size < PIECE_MAX;
    return pieces <= stop;
  });
  if (pieces > stop) return pieces;
  // The loop reads until the end-of-file flag is set: after a piece that ended with a
  // newline or at 254 characters (and on an empty input) one more read meets the end.
  return last_met_end ? pieces : pieces + 1;
}

void add_text(PieceReader& reader, LineOut& out, const std::string& text, char mode) {
  const bool insert = mode == 'I' || mode == 'i';
  const bool space = mode == 'I' || mode == 'A';
  // The added text with its space (and, appending, the newline), written as one block
  // per line; padded so that a short one can be copied as one fixed stretch.
  std::string deco = insert ? text : std::string();
  if (space) deco += ' ';
  if (!insert) deco += text + '\n';
  const size_t deco_size = deco.size();
  deco.resize(deco_size + COPY_SLACK, '\0');
  const char* const d_text = deco.data();
  constexpr size_t DECO_STRETCH = 32;
  if (deco_size > DECO_STRETCH) {
    reader.each_piece([&](const Piece& piece) {
      if (insert) {
        out.put(d_text, deco_size);
        out.put_short(piece.data, piece.text);
      } else {
        out.put_short(piece.data, piece.line_length());
        out.put(d_text, deco_size);
      }
      return true;
    });
    return;
  }
  // The output is written through a local cursor, committed when the buffer is full and
  // at the end, so that the copies need not reload the buffer's state after every line.
  size_t room;
  char* first = out.window(room);
  char* d = first;
  char* limit = first + room;
  auto make_room = [&](size_t need) {
    if (static_cast<size_t>(limit - d) >= need) return;
    out.commit(static_cast<size_t>(d - first));
    out.flush();
    first = d = out.window(room);
    limit = first + room;
  };
  if (insert) {
    reader.each_piece([&](const Piece& piece) {
      make_room(deco_size + piece.text);
      std::memcpy(d, d_text, DECO_STRETCH);
      LineOut::copy_short(d + deco_size, piece.data, piece.text);
      d += deco_size + piece.text;
      return true;
    });
  } else {
    reader.each_piece([&](const Piece& piece) {
      const size_t line = piece.line_length();
      make_room(line + deco_size);
      LineOut::copy_short(d, piece.data, line);
      std::memcpy(d + line, d_text, DECO_STRETCH);
      d += line + deco_size;
      return true;
    });
  }
  out.commit(static_cast<size_t>(d - first));
}

namespace {

inline bool is_special(char c) { return c == '%' || c == '<' || c == '>' || c == '|'; }

// Copies [s, s + left) to the output with a backquote before every %, <, > and |. The
// copy is made as the text is scanned, 32 bytes at a time, and a marked character costs
// only a restart of the scan after it.
void escape_specials(LineOut& out, const char* s, size_t left) {
  while (left > 0) {
    const size_t chunk = left < out.capacity() / 2 ? left : out.capacity() / 2;
    char* const first = out.reserve(2 * chunk);
    char* d = first;
    const char* const end = s + chunk;
#if defined(__SSE2__)
    const __m128i pct = _mm_set1_epi8('%'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'),
                  bar = _mm_set1_epi8('|');
    auto specials = [&](__m128i v) {
      const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, pct), _mm_cmpeq_epi8(v, lt)),
                                       _mm_or_si128(_mm_cmpeq_epi8(v, gt), _mm_cmpeq_epi8(v, bar)));
      return static_cast<unsigned>(_mm_movemask_epi8(hit));
    };
    while (end - s >= 32) {
      const __m128i v0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      const __m128i v1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + 16));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), v0);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + 16), v1);
      const unsigned mask = specials(v0) | specials(v1) << 16;
      if (mask == 0) {
        s += 32;
        d += 32;
        continue;
      }
      const unsigned k = static_cast<unsigned>(std::countr_zero(mask));
      d[k] = '`';
      d[k + 1] = s[k];
      d += k + 2;
      s += k + 1;
    }
#endif
    for (; s < end; ++s) {
      if (is_special(*s)) *d++ = '`';
      *d++ = *s;
    }
    out.commit(static_cast<size_t>(d - first));
    left -= chunk;
  }
}

}  // namespace

void tick_quote(PieceReader& reader, LineOut& out) {
  // Without zero bytes the pieces do not change the output: whole spans go through at
  // once, and only a zero byte makes the reader cut the piece it is in short.
  for (;;) {
    const char* data;
    size_t size;
    if (reader.span(data, size)) {
      escape_specials(out, data, size);
      continue;
    }
    Piece piece;
    if (!reader.next(piece)) return;
    escape_specials(out, piece.data, piece.text);
  }
}

int open_input(const char* tool, const char* path) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  int reason = errno;
  if (fd >= 0) {
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      reason = EISDIR;
    }
  }
  if (fd < 0) {
    std::fprintf(stderr, "%s: cannot open '%s': %s\n", tool, path, std::strerror(reason));
    return -1;
  }
#if defined(POSIX_FADV_SEQUENTIAL)
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
#endif
  return fd;
}

int finish(const char* tool, const std::string& input_name, const PieceReader* reader, LineOut& out) {
  out.flush();
  int status = 0;
  if (reader != nullptr && reader->error() != 0) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", tool, input_name.c_str(),
                 std::strerror(reader->error()));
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
