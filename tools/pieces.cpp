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
#if defined(__x86_64__)
#include <immintrin.h>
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

namespace {

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define PIECES_AVX2 1
// next_special 64 bytes a step on processors that have AVX2: the special character found,
// or where fewer than 64 bytes are left.
__attribute__((target("avx2"))) size_t next_special_avx2(const char* b, size_t from, size_t to) {
  const __m256i cr = _mm256_set1_epi8('\r'), nul = _mm256_setzero_si256(), eof = _mm256_set1_epi8(CTRL_Z);
  auto hits = [&](size_t at) __attribute__((target("avx2"))) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + at));
    return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, cr), _mm256_cmpeq_epi8(v, nul)),
                           _mm256_cmpeq_epi8(v, eof));
  };
  size_t i = from;
  for (; to - i >= 64; i += 64) {
    const __m256i h0 = hits(i), h1 = hits(i + 32);
    if (_mm256_testz_si256(_mm256_or_si256(h0, h1), _mm256_or_si256(h0, h1))) continue;
    const uint64_t m = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(h0))) |
                       static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(h1))) << 32;
    return i + static_cast<size_t>(std::countr_zero(m));
  }
  return i;
}
bool HAVE_AVX2 = __builtin_cpu_supports("avx2");
#endif

// Where the first CR, zero byte or Ctrl-Z at or after `from` is, `to` when there is none:
// the three characters that the translation and the pieces care about besides newlines,
// found in one pass instead of one pass each.
size_t next_special(const char* b, size_t from, size_t to) {
  size_t i = from;
#if defined(PIECES_AVX2)
  if (HAVE_AVX2) {
    i = next_special_avx2(b, from, to);
    if (to - i >= 64) return i;  // else the steps below finish the last bytes
  }
#endif
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), nul = _mm_setzero_si128(), eof = _mm_set1_epi8(CTRL_Z);
  auto hits = [&](size_t at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at));
    return _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, nul)), _mm_cmpeq_epi8(v, eof));
  };
  for (; to - i >= 64; i += 64) {
    const __m128i h0 = hits(i), h1 = hits(i + 16), h2 = hits(i + 32), h3 = hits(i + 48);
    if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0) continue;
    const uint64_t m = static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h0))) |
                       static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h1))) << 16 |
                       static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h2))) << 32 |
                       static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(h3))) << 48;
    return i + static_cast<size_t>(std::countr_zero(m));
  }
  for (; to - i >= 16; i += 16)
    if (const unsigned m = static_cast<unsigned>(_mm_movemask_epi8(hits(i)))) return i + static_cast<size_t>(std::countr_zero(m));
#endif
  for (; i < to; ++i)
    if (b[i] == '\r' || b[i] == '\0' || b[i] == CTRL_Z) return i;
  return to;
}

}  // namespace

void allow_wide_steps(bool allow) {
#if defined(PIECES_AVX2)
  HAVE_AVX2 = allow && __builtin_cpu_supports("avx2");
#else
  (void)allow;
#endif
}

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
  if (got < 0) {
    error_ = errno;
    got = 0;
  }
  bool final = got == 0;
  held_cr_ = false;
  // One pass over the new bytes: up to a Ctrl-Z, CR LF becomes LF in place (a lone CR
  // stays), and the first zero byte is noted. A CR at the very end of what has been read
  // so far cannot be judged yet: it is kept at buf_[end_] and held for the next read.
  char* const b = buf_.data();
  const size_t to = write_at + static_cast<size_t>(got);
  size_t r = from, w = from;
  size_t first_zero = NONE;
  for (;;) {
    const size_t q = next_special(b, r, to);
    if (w != r) std::memmove(b + w, b + r, q - r);
    w += q - r;
    r = q;
    if (r == to) break;
    const char c = b[r];
    if (c == CTRL_Z) {
      final = true;
      break;
    }
    if (c == '\0') {
      if (first_zero == NONE) first_zero = w;
      b[w++] = c;
      ++r;
      continue;
    }
    if (r + 1 == to) {  // a CR that ends the read
      b[w] = '\r';
      if (!final) {
        held_cr_ = true;
        break;
      }
      ++w;
      break;
    }
    if (b[r + 1] != '\n') b[w++] = '\r';
    ++r;
  }
  end_ = w;
  if (final) at_end_ = true;
  const void* z = std::memchr(b, 0, from);
  zero_ = z ? static_cast<size_t>(static_cast<const char*>(z) - b) : first_zero;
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

namespace {

// The most a short line of add_text's fast path writes past the output cursor: the added
// text's fixed stretch and the 128 bytes of copy_to_newline behind it.
constexpr size_t SHORT_LINE_ROOM = 32 + 128;

// AddText's lines of fewer than 127 characters, each found and copied in one step by
// copy_to_newline, from the `text` characters at p, while [d, limit) has room; the
// characters taken (whole lines). The added text is padded so that it can be written as
// one fixed stretch. PIECES_SHORT_LINES_BODY is the loop, shared by the plain version and
// the one built for AVX2 (a function built for AVX2 cannot inline the plain one's copy).
#define PIECES_SHORT_LINES_BODY(COPY)                                      \
  char* d = out;                                                           \
  const char* s = p;                                                       \
  const char* const stop = p + text;                                       \
  while (static_cast<size_t>(limit - d) >= SHORT_LINE_ROOM) {              \
    size_t nl;                                                             \
    if constexpr (Insert) {                                                \
      std::memcpy(d, deco, 32);                                            \
      nl = COPY(d + deco_size, s);                                         \
    } else {                                                               \
      nl = COPY(d, s);                                                     \
    }                                                                      \
    /* No newline within 127 characters, or one past a zero byte or the */ \
    /* buffered end: the line is left to the reader's own cutting. */      \
    if (nl >= 127 || nl >= static_cast<size_t>(stop - s)) break;           \
    if constexpr (Insert) {                                                \
      d += deco_size + nl + 1;                                             \
    } else {                                                               \
      std::memcpy(d + nl, deco, 32);                                       \
      d += nl + deco_size;                                                 \
    }                                                                      \
    s += nl + 1;                                                           \
  }                                                                        \
  out = d;                                                                 \
  return static_cast<size_t>(s - p);

template <bool Insert>
size_t add_short_lines(const char* p, size_t text, char*& out, const char* limit, const char* deco,
                       size_t deco_size) {
  PIECES_SHORT_LINES_BODY(copy_to_newline)
}

#if defined(PIECES_AVX2)
// copy_to_newline 32 bytes a step: half the instructions for a line.
__attribute__((target("avx2"), always_inline)) inline size_t copy_to_newline_avx2(char* d, const char* p) {
  const __m256i nl = _mm256_set1_epi8('\n');
  uint64_t half[2];
  for (int h = 0; h < 2; ++h) {
    const __m256i v0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * h));
    const __m256i v1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 64 * h + 32));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 64 * h), v0);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + 64 * h + 32), v1);
    half[h] = static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v0, nl)))) |
              static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(v1, nl)))) << 32;
  }
  constexpr uint64_t TOP = uint64_t{1} << 63;
  const uint64_t first = static_cast<uint64_t>(std::countr_zero(half[0] | TOP));
  const uint64_t second = 64 + static_cast<uint64_t>(std::countr_zero(half[1] | TOP));
  const uint64_t in_second = uint64_t{0} - static_cast<uint64_t>(half[0] == 0);
  return static_cast<size_t>((first & ~in_second) | (second & in_second));
}

template <bool Insert>
__attribute__((target("avx2"))) size_t add_short_lines_avx2(const char* p, size_t text, char*& out,
                                                             const char* limit, const char* deco, size_t deco_size) {
  PIECES_SHORT_LINES_BODY(copy_to_newline_avx2)
}
#endif
#undef PIECES_SHORT_LINES_BODY

using ShortLines = size_t (*)(const char*, size_t, char*&, const char*, const char*, size_t);

ShortLines pick_short_lines(bool insert) {
#if defined(PIECES_AVX2)
  if (HAVE_AVX2) return insert ? add_short_lines_avx2<true> : add_short_lines_avx2<false>;
#endif
  return insert ? add_short_lines<true> : add_short_lines<false>;
}

}  // namespace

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
  // Short lines are taken straight from the reader's buffer; a long line, a zero byte,
  // the end of a read and a piece begun by span() go through the reader's own cutting,
  // one piece at a time.
  for (;;) {
    const char* data;
    size_t size, before_zero;
    if (reader.window(data, size, before_zero)) {
      char* cursor = d;
      auto* const lines = pick_short_lines(insert);
      const size_t taken = lines(data, before_zero, cursor, limit, d_text, deco_size);
      d = cursor;
      reader.skip(taken);
      if (static_cast<size_t>(limit - d) < SHORT_LINE_ROOM) {
        make_room(SHORT_LINE_ROOM);
        continue;
      }
    }
    Piece piece;
    if (!reader.next(piece)) break;
    if (insert) {
      make_room(deco_size + piece.text);
      std::memcpy(d, d_text, DECO_STRETCH);
      LineOut::copy_short(d + deco_size, piece.data, piece.text);
      d += deco_size + piece.text;
    } else {
      const size_t line = piece.line_length();
      make_room(line + deco_size);
      LineOut::copy_short(d, piece.data, line);
      std::memcpy(d + line, d_text, DECO_STRETCH);
      d += line + deco_size;
    }
  }
  out.commit(static_cast<size_t>(d - first));
}

namespace {

inline bool is_special(char c) { return c == '%' || c == '<' || c == '>' || c == '|'; }

// The copy of escape_specials from s towards end, while 32 bytes or more are left; d and
// s are moved on. The copy is made as the text is scanned, 32 bytes at a time, and a
// marked character costs only a restart of the scan after it.
#if defined(__SSE2__)
inline void escape_sse2(char*& d, const char*& s, const char* end) {
  const __m128i pct = _mm_set1_epi8('%'), lt = _mm_set1_epi8('<'), gt = _mm_set1_epi8('>'), bar = _mm_set1_epi8('|');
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
}
#endif

#if defined(PIECES_AVX2)
__attribute__((target("avx2"))) void escape_avx2(char*& d_ref, const char*& s_ref, const char* end) {
  const __m256i pct = _mm256_set1_epi8('%'), lt = _mm256_set1_epi8('<'), gt = _mm256_set1_epi8('>'),
                bar = _mm256_set1_epi8('|');
  char* d = d_ref;
  const char* s = s_ref;
  while (end - s >= 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), v);
    const __m256i hit = _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, pct), _mm256_cmpeq_epi8(v, lt)),
                                        _mm256_or_si256(_mm256_cmpeq_epi8(v, gt), _mm256_cmpeq_epi8(v, bar)));
    const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(hit));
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
  d_ref = d;
  s_ref = s;
}
#endif

// Copies [s, s + left) to the output with a backquote before every %, <, > and |.
void escape_specials(LineOut& out, const char* s, size_t left) {
  while (left > 0) {
    const size_t chunk = left < out.capacity() / 2 ? left : out.capacity() / 2;
    char* const first = out.reserve(2 * chunk);
    char* d = first;
    const char* const end = s + chunk;
#if defined(PIECES_AVX2)
    if (HAVE_AVX2)
      escape_avx2(d, s, end);
    else
      escape_sse2(d, s, end);
#elif defined(__SSE2__)
    escape_sse2(d, s, end);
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
