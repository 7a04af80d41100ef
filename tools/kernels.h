// The byte loops the line tools spend their time in, for each width of step: one byte at
// a time (the portable set, which every other must match), and 16 or 32 bytes at a time
// where the processor has them. A tool's work is a template over the set; with_kernels()
// runs the instantiation for the set chosen once for this processor, built for that
// processor's features so that the loops are inlined into the tool's own.
//
// The "line stops" are the bytes the piece rule has to look at: the newline, CR (which may
// begin a CR LF), the zero byte (which ends what a piece shows) and Ctrl-Z (which ends the
// input). Everything between two line stops is ordinary text. No kernel reads or writes a
// byte outside the ranges it is given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define PIECES_X86 1
#endif

namespace pieces {

constexpr char CTRL_Z = 0x1A;

inline bool is_line_stop(char c) { return c == '\n' || c == '\r' || c == '\0' || c == CTRL_Z; }
// The line stops less the newline: what a tool that copies across lines must look at.
inline bool is_span_stop(char c) { return c == '\r' || c == '\0' || c == CTRL_Z; }
// The characters that a menu file's item lines treat specially, and TickQuote marks.
inline bool is_marked(char c) { return c == '%' || c == '<' || c == '>' || c == '|'; }

// The kernels of one set, as static functions of Kernels<Width>:
//   find_stop(s, n)        how many of the n bytes at s come before the first line stop
//   copy_to_stop(d, s, n)  find_stop that also copies those bytes to d, which has room for
//                          n (bytes of d past the count may be overwritten)
//   mark_span(d, s, n)     copies the n bytes at s to d up to the first span stop
//                          (newlines are copied too), with a backquote before every %, <,
//                          > and |, and a CR LF whose LF is among the n bytes as its LF;
//                          d has room for 2n and is moved past what was written; the count
//                          is of bytes read
//   plain_lines(s, n, ends, clean)
//                          the offsets of the newlines at s, written to ends (room for
//                          n + 4), in the whole windows of LINE_WINDOW bytes that lie
//                          before the last of the n bytes (that byte tells whether a CR
//                          that ends a window begins a CR LF); the looking stops at the
//                          first line stop that is not a newline or the CR of a CR LF,
//                          and clean is then false; returns the count
//   copy_line(d, s, n)     copies n bytes (no more than a piece) from s to d; when n is
//                          at most LINE_LOOK it may read and write LINE_LOOK bytes
//
// plain_lines lets a tool take whole lines in two steps: first the ends of all the lines
// of a stretch, then each line with copies of a fixed length. Looking for each line's end
// from where the last one ended makes every line wait for the one before it; the windows
// are looked at whatever the lines in them.
constexpr size_t LINE_WINDOW = 64;
constexpr size_t LINE_LOOK = 128;

template <typename Width>
struct Kernels;

struct OneByte {};

template <>
struct Kernels<OneByte> {
  static size_t find_stop(const char* s, size_t n) {
    size_t i = 0;
    while (i < n && !is_line_stop(s[i])) ++i;
    return i;
  }
  static size_t copy_to_stop(char* d, const char* s, size_t n) {
    size_t i = 0;
    for (; i < n && !is_line_stop(s[i]); ++i) d[i] = s[i];
    return i;
  }
  static size_t mark_span(char*& d, const char* s, size_t n) {
    char* o = d;
    size_t i = 0;
    for (; i < n; ++i) {
      if (is_span_stop(s[i])) {
        if (s[i] != '\r' || i + 1 == n || s[i + 1] != '\n') break;
        continue;  // the CR of a CR LF
      }
      if (is_marked(s[i])) *o++ = '`';
      *o++ = s[i];
    }
    d = o;
    return i;
  }
  static size_t plain_lines(const char* s, size_t n, uint32_t* ends, bool& clean) {
    const size_t looked = n == 0 ? 0 : (n - 1) / LINE_WINDOW * LINE_WINDOW;
    size_t count = 0;
    clean = true;
    for (size_t i = 0; i < looked; ++i) {
      const char c = s[i];
      if (c == '\n') {
        ends[count++] = static_cast<uint32_t>(i);
      } else if (is_line_stop(c) && !(c == '\r' && s[i + 1] == '\n')) {
        clean = false;
        break;
      }
    }
    return count;
  }
  static void copy_line(char* d, const char* s, size_t n) { std::memcpy(d, s, n); }
};

#if defined(PIECES_X86)

// A vector width gives WIDTH, the copy of one vector, and the mask of the bytes of one
// vector that equal any of four values (one bit per byte, the first byte lowest). Only
// pointers cross the functions, never vectors, so that the loops below can be written once
// for both widths and inlined whole into the tool built for the width.
struct Sse2 {
  static constexpr size_t WIDTH = 16;
  static constexpr bool SHUFFLE = false;  // no byte shuffle before SSSE3
  static __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
  static uint32_t any_of(const char* p, char a, char b, char c, char e) {
    const __m128i v = load(p);
    const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(a)), _mm_cmpeq_epi8(v, _mm_set1_epi8(b))),
                                     _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(c)), _mm_cmpeq_epi8(v, _mm_set1_epi8(e))));
    return static_cast<uint32_t>(_mm_movemask_epi8(hit));
  }
  static uint32_t eq(const char* p, char c) {
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(load(p), _mm_set1_epi8(c))));
  }
  static void copy(char* d, const char* p) { _mm_storeu_si128(reinterpret_cast<__m128i*>(d), load(p)); }
};

// For each set of marked bytes among eight, where each output byte comes from: one of the
// eight, or 8 for a backquote before a marked one; 16 output bytes, of which 8 + the number
// of marked ones count.
struct MarkTable {
  alignas(16) uint8_t from[256][16];
  constexpr MarkTable() : from{} {
    for (unsigned m = 0; m < 256; ++m) {
      unsigned j = 0;
      for (unsigned i = 0; i < 8; ++i) {
        if (m & (1u << i)) from[m][j++] = 8;
        from[m][j++] = static_cast<uint8_t>(i);
      }
      while (j < 16) from[m][j++] = 0x80;
    }
  }
};
inline constexpr MarkTable MARK_TABLE{};

struct Avx2 {
  static constexpr size_t WIDTH = 32;
  static constexpr bool SHUFFLE = true;
  __attribute__((target("avx2"))) static __m256i load(const char* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  }
  __attribute__((target("avx2"))) static uint32_t any_of(const char* p, char a, char b, char c, char e) {
    const __m256i v = load(p);
    const __m256i hit =
        _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(a)), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(b))),
                        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8(c)), _mm256_cmpeq_epi8(v, _mm256_set1_epi8(e))));
    return static_cast<uint32_t>(_mm256_movemask_epi8(hit));
  }
  __attribute__((target("avx2"))) static uint32_t eq(const char* p, char c) {
    return static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(load(p), _mm256_set1_epi8(c))));
  }
  __attribute__((target("avx2"))) static void copy(char* d, const char* p) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d), load(p));
  }
  // The vector at p with a backquote before each byte whose bit is set in marked, written
  // at d eight bytes at a time (each group of eight beside eight backquotes, shuffled
  // through the table); returns the end of what was written.
  __attribute__((target("avx2"))) static char* mark_vector(char* d, const char* p, uint32_t marked) {
    const __m256i v = load(p);
    const __m128i quotes = _mm_set1_epi8('`');
    const __m128i lo = _mm256_castsi256_si128(v), hi = _mm256_extracti128_si256(v, 1);
    const __m128i groups[4] = {_mm_unpacklo_epi64(lo, quotes), _mm_unpackhi_epi64(lo, quotes),
                               _mm_unpacklo_epi64(hi, quotes), _mm_unpackhi_epi64(hi, quotes)};
    for (unsigned k = 0; k < 4; ++k) {
      const uint32_t m = (marked >> (8 * k)) & 0xFF;
      const __m128i from = _mm_load_si128(reinterpret_cast<const __m128i*>(MARK_TABLE.from[m]));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_shuffle_epi8(groups[k], from));
      d += 8 + __builtin_popcount(m);
    }
    return d;
  }
};

template <typename V>
struct Kernels {
  static constexpr size_t W = V::WIDTH;
  static uint32_t stops(const char* p) { return V::any_of(p, '\n', '\r', '\0', CTRL_Z); }
  static uint32_t span_stops(const char* p) { return V::any_of(p, '\r', '\r', '\0', CTRL_Z); }
  static uint32_t marks(const char* p) { return V::any_of(p, '%', '<', '>', '|'); }

  static size_t find_stop(const char* s, size_t n) { return to_stop<false>(nullptr, s, n); }
  static size_t copy_to_stop(char* d, const char* s, size_t n) { return to_stop<true>(d, s, n); }

  // A first step of four vectors finds the stop of most lines with no guess about which
  // vector it is in (lines change length at random, so such a guess fails often); then two
  // vectors a step while they fit; the last bytes are one more vector that overlaps bytes
  // already looked at (which hold no stop), so only inputs shorter than a vector go byte by
  // byte.
  template <bool Copy>
  static size_t to_stop(char* d, const char* s, size_t n) {
    size_t i = 0;
    if (n >= 4 * W) {
      if constexpr (Copy) {
        for (size_t v = 0; v < 4 * W; v += W) V::copy(d + v, s + v);
      }
      const uint64_t lo = stops(s) | static_cast<uint64_t>(stops(s + W)) << W;
      const uint64_t hi = stops(s + 2 * W) | static_cast<uint64_t>(stops(s + 3 * W)) << W;
      if ((lo | hi) != 0) {
        const size_t first = lo != 0 ? static_cast<size_t>(__builtin_ctzll(lo))
                                     : 2 * W + static_cast<size_t>(__builtin_ctzll(hi));
        return first;
      }
      i = 4 * W;
    }
    for (; n - i >= 2 * W; i += 2 * W) {
      if constexpr (Copy) {
        V::copy(d + i, s + i);
        V::copy(d + i + W, s + i + W);
      }
      const uint64_t m = stops(s + i) | static_cast<uint64_t>(stops(s + i + W)) << W;
      if (m != 0) return i + static_cast<size_t>(__builtin_ctzll(m));
    }
    if (n < W) return Copy ? Kernels<OneByte>::copy_to_stop(d, s, n) : Kernels<OneByte>::find_stop(s, n);
    for (;;) {
      if (n - i < W) i = n - W;
      if constexpr (Copy) V::copy(d + i, s + i);
      if (const uint32_t m = stops(s + i)) return i + static_cast<size_t>(__builtin_ctz(m));
      i += W;
      if (i == n) return n;
    }
  }

  // A vector without marked characters and without stops but perhaps one CR LF is copied
  // whole (the CR left out). With the byte shuffle, one with marked characters and no
  // stops goes through a table eight bytes at a time. In any other, the stretch before
  // each marked character or CR LF goes out as a whole-vector copy, then a backquote, or
  // the CR is left out; the copies read up to a vector past the one looked
  // at (and the LF after a CR may be the first byte of the next), so this runs while two
  // vectors are left. The last bytes take one vector at a time, the scan starting again
  // after each marked character or CR LF, and then one byte at a time.
  static size_t mark_span(char*& d, const char* s, size_t n) {
    char* o = d;
    size_t i = 0;
    for (; n - i >= 2 * W; i += W) {
      const char* const v = s + i;
      const uint32_t stop = span_stops(v), mark = marks(v);
      // Text full of marked characters does not look for CR LFs before it needs to.
      const uint32_t crlf = mark == 0 || stop != 0 ? V::eq(v, '\r') & V::eq(v + 1, '\n') : 0;
      const uint32_t hard = stop & ~crlf;
      if ((hard | mark) == 0 && (crlf & (crlf - 1)) == 0) {
        // Plain text with a CR LF or none, alike with no branch: the second copy moves the
        // bytes after the CR down over it (or, with none, copies the last byte again and
        // the next vector's bytes where the next copy goes).
        const uint32_t has = crlf != 0;
        const size_t k = static_cast<size_t>(__builtin_ctz(crlf | 1u << (W - 1)));
        V::copy(o, v);
        V::copy(o + k, v + k + has);
        o += W - has;
        continue;
      }
      if constexpr (V::SHUFFLE) {
        // Marked characters and no stop: eight bytes at a time through the table, with
        // no branch on where the marked ones are (text full of them costs no more).
        if (stop == 0) {
          o = V::mark_vector(o, v, mark);
          continue;
        }
      }
      uint32_t m = (mark | crlf) & ((hard - 1) & ~hard);  // the events before the first stop
      size_t from = 0;
      for (; m != 0; m &= m - 1) {
        const size_t k = static_cast<size_t>(__builtin_ctz(m));
        V::copy(o, v + from);
        o += k - from;
        if (mark & (1u << k)) {
          *o++ = '`';
          from = k;
        } else {
          from = k + 1;
        }
      }
      V::copy(o, v + from);
      if (hard != 0) {
        const size_t at = static_cast<size_t>(__builtin_ctz(hard));
        d = o + (at - from);
        return i + at;
      }
      o += W - from;
    }
    while (n - i >= W) {
      V::copy(o, s + i);
      const uint32_t stop = span_stops(s + i), mark = marks(s + i);
      if ((stop | mark) == 0) {
        i += W;
        o += W;
        continue;
      }
      const unsigned k = static_cast<unsigned>(__builtin_ctz(stop | mark));
      if (stop & (1u << k)) {
        if (s[i + k] == '\r' && i + k + 1 < n && s[i + k + 1] == '\n') {  // the CR is left out
          o += k;
          i += k + 1;
          continue;
        }
        d = o + k;
        return i + k;
      }
      o[k] = '`';
      o[k + 1] = s[i + k];
      o += k + 2;
      i += k + 1;
    }
    d = o;
    return i + Kernels<OneByte>::mark_span(d, s + i, n - i);
  }

  // Four offsets are written whatever a window's count (most windows end fewer lines),
  // the rest one by one.
  static size_t plain_lines(const char* s, size_t n, uint32_t* ends, bool& clean) {
    constexpr uint64_t TOP = uint64_t{1} << 63;
    size_t count = 0;
    clean = true;
    for (size_t o = 0; o + LINE_WINDOW < n; o += LINE_WINDOW) {
      const char* const p = s + o;
      uint64_t nl = 0, cr = 0, hard = 0;
      for (size_t v = 0; v < LINE_WINDOW; v += W) {
        nl |= static_cast<uint64_t>(V::eq(p + v, '\n')) << v;
        cr |= static_cast<uint64_t>(V::eq(p + v, '\r')) << v;
        hard |= static_cast<uint64_t>(V::eq(p + v, '\0') | V::eq(p + v, CTRL_Z)) << v;
      }
      const uint64_t lf_after = nl >> 1 | (p[LINE_WINDOW] == '\n' ? TOP : 0);
      const uint64_t other = hard | (cr & ~lf_after);
      if (other != 0) {
        nl &= (other & (0 - other)) - 1;  // the newlines before the first other stop
        clean = false;
      }
      uint32_t* const w = ends + count;
      const size_t got = static_cast<size_t>(__builtin_popcountll(nl));
      uint64_t m = nl;
      for (size_t j = 0; j < 4; ++j, m &= m - 1) w[j] = static_cast<uint32_t>(o + static_cast<size_t>(__builtin_ctzll(m | TOP)));
      for (size_t j = 4; m != 0; ++j, m &= m - 1) w[j] = static_cast<uint32_t>(o + static_cast<size_t>(__builtin_ctzll(m)));
      count += got;
      if (!clean) break;
    }
    return count;
  }
  static void copy_line(char* d, const char* s, size_t n) {
    if (n > LINE_LOOK) {
      std::memcpy(d, s, n);
      return;
    }
    for (size_t v = 0; v < LINE_LOOK; v += W) V::copy(d + v, s + v);
  }
};

#endif  // PIECES_X86

// The sets, by the width of their step.
enum class KernelSet { ONE_BYTE, SSE2, AVX2 };

// The fastest set this processor runs, chosen at the first call.
KernelSet best_kernels();
// Every set this processor runs, the portable one first: tests run each of them.
std::vector<KernelSet> runnable_kernels();
const char* kernel_name(KernelSet set);

#if defined(PIECES_X86)
// The instantiations for each width, built for the processor features the width needs;
// `flatten` inlines the whole work, kernels included, into them.
template <typename Work>
__attribute__((flatten)) void run_sse2(Work& work) {
  work.template operator()<Sse2>();
}
template <typename Work>
__attribute__((target("avx2"), flatten)) void run_avx2(Work& work) {
  work.template operator()<Avx2>();
}
#endif

// Calls `work.template operator()<Width>()` for the width of `set`: a tool writes its work
// as a generic lambda, `[&]<typename Width>() { ... Kernels<Width>::copy_to_stop ... }`.
// Off x86-64 the portable set is the only one, whatever `set` says.
template <typename Work>
void with_kernels([[maybe_unused]] KernelSet set, Work&& work) {
#if defined(PIECES_X86)
  if (set == KernelSet::AVX2) return run_avx2(work);
  if (set == KernelSet::SSE2) return run_sse2(work);
#endif
  work.template operator()<OneByte>();
}

}  // namespace pieces
