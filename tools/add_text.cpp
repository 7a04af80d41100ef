// AddText's work: each piece is copied as a C string with the text before it (its
// newline kept) or behind it (in place of its newline, which is written after the text).
#include <array>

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
    // Room for the whole piece and the text, checked once: the piece's characters, a CR
    // or the newline, and the text rounded up to a whole short copy (a text longer than a
    // piece goes its own way).
    constexpr size_t NEED = PIECE_MAX + 1 + PIECE_MAX + SHORT;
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
  bool end(bool newline, bool zero) {
    if (!insert_) put_deco();
    else if (newline && !zero) *d_++ = '\n';
    return true;
  }

 private:
  static constexpr size_t SHORT = 32;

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
