// TickQuote's work: the text is copied with a backquote before every %, <, > and |. Where
// its pieces end matters only to a zero byte, which ends what its piece shows: so the
// text is taken across lines, and cut into pieces only around a zero byte.
#include "line_tools.h"

namespace pieces {

namespace {

// Every write is committed to the output at once: TickQuote in a pipe hands on what it
// has written before it waits for more input.
template <typename Width>
class TickQuote {
 public:
  explicit TickQuote(LineOut& out) : out_(out) {}

  bool begin() { return true; }
  size_t span(const char* s, size_t n) {
    size_t room;
    char* const first = out_.window(room);
    if (n > room / 2) n = room / 2;
    char* d = first;
    const size_t got = Kernels<Width>::mark_span(d, s, n);
    out_.commit(static_cast<size_t>(d - first));
    return got;
  }
  void lone_cr() { out_.put('\r'); }
  bool end(bool newline, bool zero) {
    if (newline && !zero) out_.put('\n');
    return true;
  }

 private:
  LineOut& out_;
};

}  // namespace

void tick_quote(TextInput& in, LineOut& out, KernelSet set) {
  with_kernels(set, [&]<typename Width>() {
    TickQuote<Width> tool(out);
    cut_pieces<Width>(in, tool);
  });
}

}  // namespace pieces
