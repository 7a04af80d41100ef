// TickQuote's work: the text is copied with a backquote before every %, <, > and |. Where
// its pieces end matters only to a zero byte, which ends what its piece shows: so the
// text is taken across lines, and cut into pieces only around a zero byte.
#include "line_tools.h"

namespace pieces {

namespace {

template <typename Width>
class TickQuote {
 public:
  explicit TickQuote(LineOut& out) : out_(out) { open(); }
  ~TickQuote() { out_.commit(static_cast<size_t>(d_ - first_)); }

  bool begin() { return true; }
  size_t span(const char* s, size_t n) {
    size_t room = static_cast<size_t>(limit_ - d_);
    if (room < 4 * PIECE_MAX) {
      out_.commit(static_cast<size_t>(d_ - first_));
      room = open();
    }
    if (n > room / 2) n = room / 2;
    return Kernels<Width>::mark_span(d_, s, n);
  }
  void lone_cr() { put('\r'); }
  bool end(bool newline, bool zero) {
    if (newline && !zero) put('\n');
    return true;
  }

 private:
  void put(char c) {
    if (d_ == limit_) {
      out_.commit(static_cast<size_t>(d_ - first_));
      open();
    }
    *d_++ = c;
  }

  size_t open() {
    size_t room;
    first_ = d_ = out_.window(room);
    limit_ = first_ + room;
    return room;
  }

  LineOut& out_;
  char* first_;
  char* d_;
  char* limit_;
};

}  // namespace

void tick_quote(TextInput& in, LineOut& out, KernelSet set) {
  with_kernels(set, [&]<typename Width>() {
    TickQuote<Width> tool(out);
    cut_pieces<Width>(in, tool);
  });
}

}  // namespace pieces
