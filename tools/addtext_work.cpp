// AddText's work: each piece is copied as a C string with the text before it (its
// newline kept) or behind it (in place of its newline, which is written after the text).
#include <array>
#include <type_traits>

#include "line_tools.h"

namespace pieces {

namespace {

template <typename Width>
class AddText {
 public:
  AddText(LineOut& out, const std::string& deco, bool insert) : out_(out), deco_(deco), insert_(insert) {
    short_deco_.fill(0);
    if (deco.size() <= short_deco_.size()) std::memcpy(short_deco_.data(), deco.data(), deco.size());
    open();
  }
  ~AddText() { out_.commit(static_cast<size_t>(d_ - first_)); }

  bool begin() {
    if (static_cast<size_t>(limit_ - d_) < NEED) [[unlikely]] {
      out_.commit(static_cast<size_t>(d_ - first_));
      open();
    }
    if (insert_) put_deco();
    return true;
  }
  size_t text(const char* s, size_t n) {
    const size_t got = Kernels<Width>::copy_to_stop(d_, s, n);
    d_ += got;
    return got;
  }
  void lone_cr() { *d_++ = '\r'; }

  // Plain lines, a stretch of LINE_STRETCH bytes at a time: first the ends of its lines,
  // then each line's pieces with the text, by copies of a fixed length. Every line taken
  // has LINE_LOOK bytes after its start to read; the last bytes of the input, and lines
  // longer than a stretch, go through begin and end.
  size_t lines(const char* s, size_t n) {
    // One byte at a time, finding the ends first is only a second pass over the text: the
    // portable set copies as it looks, piece by piece.
    if constexpr (std::is_same_v<Width, OneByte>) return 0;
    if (deco_.size() > SHORT || n <= LINE_LOOK) return 0;
    // The cursor and the text in locals: a write through the cursor could, for all the
    // compiler knows, change the members, which it would then read again after each one.
    char* d = d_;
    char* limit = limit_;
    const std::array<char, SHORT> deco = short_deco_;
    const size_t deco_size = deco_.size();
    const bool insert = insert_;
    // A piece of `size` characters with no line stop among them, and its newline or not.
    auto put_piece = [&](const char* c, size_t size, bool newline) {
      if (static_cast<size_t>(limit - d) < NEED) [[unlikely]] {
        out_.commit(static_cast<size_t>(d - first_));
        open();
        d = d_;
        limit = limit_;
      }
      if (insert) {
        std::memcpy(d, deco.data(), SHORT);
        d += deco_size;
      }
      Kernels<Width>::copy_line(d, c, size);
      d += size;
      if (!insert) {
        std::memcpy(d, deco.data(), SHORT);
        d += deco_size;
      } else if (newline) {
        *d++ = '\n';
      }
    };
    const char* const end = s + (n - LINE_LOOK);
    const char* p = s;
    uint32_t ends[LINE_STRETCH + 4];
    while (p < end) {
      const size_t look = static_cast<size_t>(end - p) < LINE_STRETCH ? static_cast<size_t>(end - p) : LINE_STRETCH;
      bool clean;
      const size_t count = Kernels<Width>::plain_lines(p, look, ends, clean);
      size_t from = 0;
      for (size_t i = 0; i < count; ++i) {
        const size_t at = ends[i];
        // The characters before the newline, a CR LF's CR left out.
        size_t size = at - from - (at != from && p[at - 1] == '\r');
        const char* line = p + from;
        for (; size >= PIECE_MAX; size -= PIECE_MAX, line += PIECE_MAX) put_piece(line, PIECE_MAX, false);
        put_piece(line, size, true);
        from = at + 1;
      }
      p += from;
      if (!clean || count == 0) break;
    }
    d_ = d;
    return static_cast<size_t>(p - s);
  }
  bool end(bool newline, bool zero) {
    if (!insert_) put_deco();
    else if (newline && !zero) *d_++ = '\n';
    return true;
  }

 private:
  static constexpr size_t SHORT = 32;
  // Room for a whole piece and the text, checked once a piece: the piece's characters
  // (copied LINE_LOOK at a time when fewer), a CR or the newline, and the text rounded
  // up to a whole short copy (a text longer than a piece goes its own way).
  static constexpr size_t NEED = PIECE_MAX + 1 + PIECE_MAX + SHORT;
  static_assert(LINE_LOOK <= PIECE_MAX);
  // The bytes looked at for line ends in one step.
  static constexpr size_t LINE_STRETCH = 1024;

  // The output cursor at the free end of the buffer (which holds at least 4 pieces).
  void open() {
    size_t room;
    first_ = d_ = out_.window(room);
    limit_ = first_ + room;
  }

  // The text goes out as one fixed copy when it is short, which most are: a copy whose
  // length the processor knows ahead costs no guess per line.
  void put_deco() {
    const size_t size = deco_.size();
    if (size <= SHORT) {
      std::memcpy(d_, short_deco_.data(), SHORT);
      d_ += size;
    } else if (size <= PIECE_MAX) {
      std::memcpy(d_, deco_.data(), size);
      d_ += size;
    } else {  // longer than the room kept for it: through the buffer's own writing
      out_.commit(static_cast<size_t>(d_ - first_));
      out_.put(deco_);
      open();
    }
  }

  LineOut& out_;
  const std::string deco_;
  std::array<char, SHORT> short_deco_;
  const bool insert_;
  char* first_;  // where the uncommitted output begins in the buffer
  char* d_;      // the output cursor
  char* limit_;  // the end of the buffer
};

}  // namespace

void add_text(TextInput& in, LineOut& out, const std::string& text, char mode, KernelSet set) {
  const bool insert = mode == 'I' || mode == 'i';
  const std::string space = mode == 'I' || mode == 'A' ? " " : "";
  // What goes with every piece: before it the text and the space; behind it the space,
  // the text and the newline.
  const std::string deco = insert ? text + space : space + text + "\n";
  with_kernels(set, [&]<typename Width>() {
    AddText<Width> tool(out, deco, insert);
    cut_pieces<Width>(in, tool);
  });
}

}  // namespace pieces
