// The block-wise piece cutting against a straightforward model of the run time: a text
// stream read one character at a time (CR LF as one newline, Ctrl-Z as the end) and the
// 255-byte line read on top of it, on generated inputs full of the awkward characters,
// with the reads of the input cut at every kind of boundary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "line_tools.h"

namespace {

// ---- the reference: the run time as a C programmer would write it -------------------

class RefStream {
 public:
  explicit RefStream(const std::string& raw) : raw_(raw) {}
  int get() {
    if (pos_ >= raw_.size() || raw_[pos_] == pieces::CTRL_Z) {
      eof_ = true;
      return -1;
    }
    char c = raw_[pos_++];
    if (c == '\r' && pos_ < raw_.size() && raw_[pos_] == '\n') c = raw_[pos_++];
    return static_cast<unsigned char>(c);
  }
  // fgets into a 255-byte buffer; the characters read (zero bytes included), or false
  // when nothing was read at the end.
  bool gets(std::string& line) {
    line.clear();
    for (int room = 255; --room > 0;) {
      const int c = get();
      if (c < 0) break;
      line += static_cast<char>(c);
      if (c == '\n') break;
    }
    return !(line.empty() && eof_);
  }
  bool eof() const { return eof_; }

 private:
  const std::string& raw_;
  size_t pos_ = 0;
  bool eof_ = false;
};

// What "%s" writes of a line buffer.
std::string c_string(const std::string& s) { return s.substr(0, s.find('\0')); }
std::string chomp(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string ref_take_row(const std::string& raw, int n, bool newline) {
  RefStream in(raw);
  std::string line;
  for (int count = 1; in.gets(line); ++count)
    if (count == n) return chomp(c_string(line)) + (newline ? "\n" : "");
  return "";
}

uint64_t ref_row_count(const std::string& raw) {
  RefStream in(raw);
  std::string line;
  uint64_t count = 0;
  while (!in.eof()) {
    in.gets(line);
    ++count;
  }
  return count;
}

std::string ref_add_text(const std::string& raw, const std::string& text, char mode) {
  RefStream in(raw);
  std::string line, out;
  while (in.gets(line)) {
    const std::string s = c_string(line);
    switch (mode) {
      case 'I': out += text + " " + s; break;
      case 'i': out += text + s; break;
      case 'A': out += chomp(s) + " " + text + "\n"; break;
      case 'a': out += chomp(s) + text + "\n"; break;
    }
  }
  return out;
}

std::string ref_tick_quote(const std::string& raw) {
  RefStream in(raw);
  std::string line, out;
  while (in.gets(line)) {
    for (char c : c_string(line)) {
      if (c == '%' || c == '<' || c == '>' || c == '|') out += '`';
      out += c;
    }
  }
  return out;
}

// ---- the tools' work, in memory -------------------------------------------------------

struct Cut {
  size_t chunk;  // bytes per read of the source
  size_t block;  // the input's block
};

// Runs `work(in, out)` on raw bytes read `cut.chunk` at a time and returns what it wrote.
template <typename Work>
std::string run_work(const std::string& raw, Cut cut, Work work) {
  pieces::MemorySource source(raw.data(), raw.size(), cut.chunk);
  pieces::TextInput in(source, cut.block);
  pieces::StringSink sink;
  pieces::LineOut out(sink, 0);
  work(in, out);
  out.flush();
  return sink.text;
}

std::string fast_take_row(const std::string& raw, Cut cut, int64_t n, bool newline,
                          pieces::KernelSet k = pieces::best_kernels()) {
  return run_work(raw, cut, [&](pieces::TextInput& in, pieces::LineOut& out) { pieces::take_row(in, out, n, newline, k); });
}

uint64_t fast_row_count(const std::string& raw, Cut cut, uint64_t stop, pieces::KernelSet k = pieces::best_kernels()) {
  uint64_t count = 0;
  run_work(raw, cut, [&](pieces::TextInput& in, pieces::LineOut&) { count = pieces::row_count(in, stop, k); });
  return count;
}

std::string fast_add_text(const std::string& raw, Cut cut, const std::string& text, char mode,
                          pieces::KernelSet k = pieces::best_kernels()) {
  return run_work(raw, cut, [&](pieces::TextInput& in, pieces::LineOut& out) { pieces::add_text(in, out, text, mode, k); });
}

std::string fast_tick_quote(const std::string& raw, Cut cut, pieces::KernelSet k = pieces::best_kernels()) {
  return run_work(raw, cut, [&](pieces::TextInput& in, pieces::LineOut& out) { pieces::tick_quote(in, out, k); });
}

// ---- generated inputs ---------------------------------------------------------------------

// Lines of lengths around the 254-character boundary and short ones, ended by LF, CR LF,
// a lone CR or nothing, with zero bytes, Ctrl-Z, backquotes and the four special
// characters sprinkled in.
std::string random_text(std::mt19937& rng) {
  std::string s;
  const int lines = std::uniform_int_distribution<int>(0, 12)(rng);
  const char alphabet[] = "abc xyz%<>|`";
  for (int i = 0; i < lines; ++i) {
    int len;
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0: len = 0; break;
      case 1: len = std::uniform_int_distribution<int>(1, 20)(rng); break;
      case 2: len = std::uniform_int_distribution<int>(250, 258)(rng); break;
      case 3: len = std::uniform_int_distribution<int>(505, 512)(rng); break;
      default: len = std::uniform_int_distribution<int>(0, 600)(rng); break;
    }
    for (int k = 0; k < len; ++k) {
      const int r = std::uniform_int_distribution<int>(0, 999)(rng);
      if (r < 4) s += '\0';
      else if (r < 5) s += pieces::CTRL_Z;
      else if (r < 15) s += '\r';
      else if (r < 20) s += "\r\n";
      else if (r < 22) s += r < 21 ? '\t' : '\x1b';  // control characters on either side of Ctrl-Z's
      else s += alphabet[std::uniform_int_distribution<int>(0, sizeof alphabet - 2)(rng)];
    }
    switch (std::uniform_int_distribution<int>(0, 5)(rng)) {
      case 0: s += "\r\n"; break;
      case 1: s += '\r'; break;
      case 2: if (i + 1 == lines) break; [[fallthrough]];
      default: s += '\n'; break;
    }
  }
  return s;
}

const Cut CUTS[] = {{1, 1}, {1, 300}, {3, 7}, {7, 1000}, {253, 16}, {254, 254}, {255, 255},
                    {256, 512}, {4096, 100}, {1 << 20, pieces::DEFAULT_BLOCK}};

class RandomInputs : public ::testing::Test {
 protected:
  // Each case in turn: its seed in the message shows which input failed.
  template <typename Check>
  void for_inputs(int count, Check check) {
    for (int seed = 0; seed < count; ++seed) {
      std::mt19937 rng(static_cast<unsigned>(seed));
      const std::string raw = random_text(rng);
      const Cut& cut = CUTS[static_cast<size_t>(seed) % std::size(CUTS)];
      SCOPED_TRACE("seed " + std::to_string(seed) + ", chunk " + std::to_string(cut.chunk) +
                   ", block " + std::to_string(cut.block));
      check(raw, cut);
      if (HasFailure()) return;
    }
  }
};

TEST_F(RandomInputs, RowCountMatchesTheReadLoop) {
  for_inputs(3000, [](const std::string& raw, Cut cut) {
    const uint64_t expected = ref_row_count(raw);
    EXPECT_EQ(fast_row_count(raw, cut, UINT64_MAX), expected);
    // Stopping early must still give the right side of the comparison.
    for (uint64_t stop : {uint64_t{0}, uint64_t{1}, expected - 1, expected, uint64_t{5}})
      EXPECT_EQ(fast_row_count(raw, cut, stop) > stop, expected > stop) << "stop " << stop;
  });
}

TEST_F(RandomInputs, TakeRowMatchesForEveryLine) {
  for_inputs(1500, [](const std::string& raw, Cut cut) {
    const int pieces = static_cast<int>(ref_row_count(raw));
    for (int n = -1; n <= pieces + 1; ++n)
      for (bool newline : {false, true})
        ASSERT_EQ(fast_take_row(raw, cut, n, newline), ref_take_row(raw, n, newline))
            << "n " << n << (newline ? " N" : "");
  });
}

TEST_F(RandomInputs, AddTextMatchesInEveryMode) {
  const std::string long_text(300, 't');
  for_inputs(2000, [&](const std::string& raw, Cut cut) {
    for (char mode : {'I', 'i', 'A', 'a'})
      for (const std::string& text : {std::string("REM"), std::string(), long_text})
        ASSERT_EQ(fast_add_text(raw, cut, text, mode), ref_add_text(raw, text, mode))
            << "mode " << mode << ", text of " << text.size();
  });
}

TEST_F(RandomInputs, TickQuoteMatches) {
  for_inputs(5000, [](const std::string& raw, Cut cut) {
    EXPECT_EQ(fast_tick_quote(raw, cut), ref_tick_quote(raw));
  });
}

// Inputs of many stretches of newlines, as the fast path lists them a few kilobytes at a
// time: ordinary lines, a run of empty lines that fills a whole list, and every kind of
// awkward character between.
TEST(LongInputs, MatchTheReference) {
  for (unsigned seed = 0; seed < 6; ++seed) {
    std::mt19937 rng(seed);
    std::string raw;
    while (raw.size() < 60000) {
      std::string part = random_text(rng);
      part.erase(std::remove(part.begin(), part.end(), pieces::CTRL_Z), part.end());
      raw += part + '\n';
      if (raw.size() / 20000 != (raw.size() - part.size() - 1) / 20000) raw += std::string(5000 + seed, '\n');
    }
    raw += std::string(1, pieces::CTRL_Z) + "after the end\n";
    for (Cut cut : {Cut{1 << 20, pieces::DEFAULT_BLOCK}, Cut{4096, 5000}, Cut{65536, 8192}}) {
      SCOPED_TRACE("seed " + std::to_string(seed) + ", block " + std::to_string(cut.block));
      EXPECT_EQ(fast_row_count(raw, cut, UINT64_MAX), ref_row_count(raw));
      EXPECT_EQ(fast_add_text(raw, cut, "REM", 'I'), ref_add_text(raw, "REM", 'I'));
      EXPECT_EQ(fast_add_text(raw, cut, "REM", 'a'), ref_add_text(raw, "REM", 'a'));
      EXPECT_EQ(fast_tick_quote(raw, cut), ref_tick_quote(raw));
    }
  }
}

// Every kernel set this processor runs, the portable one included, in the tools.
TEST_F(RandomInputs, EveryKernelSetMatches) {
  for (pieces::KernelSet k : pieces::runnable_kernels()) {
    SCOPED_TRACE(pieces::kernel_name(k));
    for_inputs(1500, [&](const std::string& raw, Cut cut) {
      ASSERT_EQ(fast_row_count(raw, cut, UINT64_MAX, k), ref_row_count(raw));
      ASSERT_EQ(fast_take_row(raw, cut, 2, true, k), ref_take_row(raw, 2, true));
      for (char mode : {'I', 'a'}) ASSERT_EQ(fast_add_text(raw, cut, "REM", mode, k), ref_add_text(raw, "REM", mode));
      ASSERT_EQ(fast_tick_quote(raw, cut, k), ref_tick_quote(raw));
    });
  }
}

// Every line length around the kernels' steps (16, 32 and 64 bytes, a whole piece), ended
// by LF or CR LF, some with a zero byte, a lone CR or a special character, starting at
// every place in a 64-byte step, with every kernel set.
TEST(FixedSteps, EveryLengthAndAlignmentMatches) {
  std::string lines;
  const char fill[] = "abc%<>|`xyz";
  auto add_line = [&](int len) {
    std::string line;
    for (int k = 0; k < len; ++k) line += fill[(k + len) % (sizeof fill - 1)];
    if (len % 7 == 3) line[static_cast<size_t>(len / 2)] = '\0';
    if (len % 11 == 5) line.back() = '\r';
    lines += line + (len % 2 ? "\r\n" : "\n");
  };
  for (int len = 0; len <= 140; ++len) add_line(len);
  for (int len = 250; len <= 260; ++len) add_line(len);
  for (int len = 140; len >= 0; --len) add_line(len);
  for (pieces::KernelSet k : pieces::runnable_kernels()) {
    for (size_t shift = 0; shift < 64; ++shift) {
      const std::string raw = std::string(shift, 's') + "\n" + lines + "end";
      for (Cut cut : {Cut{1 << 20, pieces::DEFAULT_BLOCK}, Cut{1000, 700}}) {
        SCOPED_TRACE("shift " + std::to_string(shift) + ", " + pieces::kernel_name(k) + ", block " + std::to_string(cut.block));
        for (char mode : {'I', 'i', 'A', 'a'})
          ASSERT_EQ(fast_add_text(raw, cut, "REM", mode, k), ref_add_text(raw, "REM", mode));
        ASSERT_EQ(fast_tick_quote(raw, cut, k), ref_tick_quote(raw));
      }
    }
  }
}

// Text full of marked characters goes through the vector sets eight bytes at a time:
// every set of marked bytes among eight, at every place in a vector, some with CR LFs
// among them or next to them, against the portable set.
TEST(Kernels, MarkEveryPatternOfEight) {
  using Plain = pieces::Kernels<pieces::OneByte>;
  const char marked[] = {'%', '<', '>', '|'};
  for (pieces::KernelSet set : pieces::runnable_kernels()) {
    pieces::with_kernels(set, [&]<typename Width>() {
      using K = pieces::Kernels<Width>;
      const size_t n = 100;
      for (unsigned m = 0; m < 256; ++m) {
        for (size_t at = 0; at + 8 <= 40; at += 5) {
          std::string src(n, ' ');
          for (size_t i = 0; i < n; ++i) src[i] = static_cast<char>('a' + (i * 7 + m) % 26);
          for (unsigned i = 0; i < 8; ++i)
            if (m & (1u << i)) src[at + i] = marked[(i + m) % 4];
          src[at + 40] = marked[m % 4];  // and another vector's worth on
          // A CR LF somewhere among them or next to them, or two close together.
          const size_t cr = at + m % 11;
          if (m % 3 != 0) src.replace(cr, 2, "\r\n");
          if (m % 7 == 1) src.replace(cr + 2 + m % 5, 2, "\r\n");
          SCOPED_TRACE(std::string(pieces::kernel_name(set)) + ", marks " + std::to_string(m) + " at " +
                       std::to_string(at));
          std::string want(2 * n, '\0'), got(2 * n, '\0');
          char* wd = want.data();
          char* gd = got.data();
          ASSERT_EQ(K::mark_span(gd, src.data(), n), Plain::mark_span(wd, src.data(), n));
          ASSERT_EQ(std::string(got.data(), gd), std::string(want.data(), wd));
        }
      }
    });
  }
}

// Each kernel against the portable one on ranges of every length up to a few vectors,
// with the stop (or marked character) at every place. The ranges are allocated to the
// byte, so a read or write outside them shows under the address sanitizer.
TEST(Kernels, MatchThePortableSet) {
  using Plain = pieces::Kernels<pieces::OneByte>;
  const char specials[] = {'\n', '\r', '\0', pieces::CTRL_Z, '%', '<', '>', '|'};
  for (pieces::KernelSet set : pieces::runnable_kernels()) {
    pieces::with_kernels(set, [&]<typename Width>() {
      using K = pieces::Kernels<Width>;
      for (size_t n = 0; n <= 140; ++n) {
        for (size_t at = 0; at <= n; ++at) {
          for (char c : specials) {
            std::vector<char> src(n);
            for (size_t i = 0; i < n; ++i) src[i] = static_cast<char>('a' + i % 26);
            if (at < n) src[at] = c;
            if (n > 3 && at + 2 < n) src[n - 1] = '%';  // a marked character after the stop
            if (c == '\r' && at % 3 == 1 && at + 1 < n) src[at + 1] = '\n';  // a CR LF
            SCOPED_TRACE(std::string(pieces::kernel_name(set)) + ", length " + std::to_string(n) + ", at " +
                         std::to_string(at) + ", byte " + std::to_string(c));
            ASSERT_EQ(K::find_stop(src.data(), n), Plain::find_stop(src.data(), n));
            std::vector<char> want(n), got(n);
            const size_t count = Plain::copy_to_stop(want.data(), src.data(), n);
            ASSERT_EQ(K::copy_to_stop(got.data(), src.data(), n), count);
            ASSERT_EQ(std::string(got.data(), count), std::string(want.data(), count));
            std::vector<char> want2(2 * n), got2(2 * n);
            char* wd = want2.data();
            char* gd = got2.data();
            ASSERT_EQ(K::mark_span(gd, src.data(), n), Plain::mark_span(wd, src.data(), n));
            ASSERT_EQ(std::string(got2.data(), gd), std::string(want2.data(), wd));
          }
        }
      }
    });
  }
}

// Every piece as a C string sees it, and its newline.
struct Collect {
  bool begin() {
    pieces.emplace_back();
    return true;
  }
  size_t text(const char* s, size_t n) {
    const size_t got = pieces::Kernels<pieces::OneByte>::find_stop(s, n);
    pieces.back().append(s, got);
    return got;
  }
  void lone_cr() { pieces.back() += '\r'; }
  bool end(bool newline, bool) {
    if (newline) pieces.back() += '\n';
    return true;
  }
  std::vector<std::string> pieces;
};

// The boundaries the random inputs may miss: a CR LF folded across the 254th character
// and across a read, and a CR at the very end of the input or just before Ctrl-Z.
TEST(CutPieces, FoldsAndCutsAtTheEdges) {
  struct Case {
    std::string raw;
    std::vector<std::string> pieces;
  };
  const std::string a253(253, 'a'), a254(254, 'a');
  const Case cases[] = {
      {"", {}},
      {"x", {"x"}},
      {"\r", {"\r"}},
      {"a\r\x1A\n", {"a\r"}},
      {"a\r\r\nb", {"a\r\n", "b"}},
      {a253 + "\r\nb", {a253 + "\n", "b"}},
      {a254 + "\r\n", {a254, "\n"}},
      {a254 + a254, {a254, a254}},
      {"one\ntwo\x1Athree\n", {"one\n", "two"}},
  };
  for (const Case& c : cases) {
    for (const Cut& cut : CUTS) {
      pieces::MemorySource source(c.raw.data(), c.raw.size(), cut.chunk);
      pieces::TextInput in(source, cut.block);
      Collect collect;
      pieces::cut_pieces<pieces::OneByte>(in, collect);
      EXPECT_EQ(collect.pieces, c.pieces) << "input of " << c.raw.size() << ", chunk " << cut.chunk;
      EXPECT_EQ(in.error(), 0);
    }
  }
}

// A failed read ends the input and is kept for the tool to report.
TEST(CutPieces, KeepsTheReadError) {
  class Failing : public pieces::Source {
   public:
    long read_bytes(char* buffer, size_t size) override {
      if (calls_++ == 0 && size > 0) {
        buffer[0] = 'x';
        return 1;
      }
      errno = EIO;
      return -1;
    }

   private:
    int calls_ = 0;
  } source;
  pieces::TextInput in(source);
  Collect collect;
  pieces::cut_pieces<pieces::OneByte>(in, collect);
  EXPECT_EQ(collect.pieces, std::vector<std::string>{"x"});
  EXPECT_EQ(in.error(), EIO);
}

// What TickQuote made of one read is in its output before the next read, so that in a
// pipe (where the program flushes before it waits) no line is held back.
TEST(TickQuote, WritesEachReadBeforeTheNext) {
  class Lines : public pieces::Source {
   public:
    Lines(pieces::LineOut& out, const pieces::StringSink& sink) : out_(out), sink_(sink) {}
    long read_bytes(char* buffer, size_t size) override {
      out_.flush();
      seen.push_back(sink_.text);
      static const std::string reads[] = {"a%b\n", "c\r", "\n", "d\r\ne\n"};
      if (next_ == std::size(reads)) return 0;
      const std::string& r = reads[next_++];
      std::memcpy(buffer, r.data(), std::min(size, r.size()));
      return static_cast<long>(r.size());
    }
    std::vector<std::string> seen;

   private:
    pieces::LineOut& out_;
    const pieces::StringSink& sink_;
    size_t next_ = 0;
  };
  for (pieces::KernelSet k : pieces::runnable_kernels()) {
    pieces::StringSink sink;
    pieces::LineOut out(sink);
    Lines source(out, sink);
    pieces::TextInput in(source);
    pieces::tick_quote(in, out, k);
    const std::vector<std::string> want = {"", "a`%b\n", "a`%b\nc", "a`%b\nc\n", "a`%b\nc\nd\ne\n"};
    EXPECT_EQ(source.seen, want) << pieces::kernel_name(k);
  }
}

// After a failed write nothing more is written and the error stays.
TEST(LineOut, KeepsTheWriteError) {
  class Full : public pieces::Sink {
   public:
    bool write_all(const char*, size_t) override {
      ++calls;
      errno = ENOSPC;
      return false;
    }
    int calls = 0;
  } sink;
  pieces::LineOut out(sink, 0);
  out.put(std::string(5000, 'x'));
  out.put("more", 4);
  EXPECT_FALSE(out.flush());
  EXPECT_EQ(out.error(), ENOSPC);
  EXPECT_EQ(sink.calls, 1);
}

}  // namespace
