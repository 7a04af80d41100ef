// TakeRow's work: the pieces before n are skipped unseen, piece n is written as a C string
// without its newline.
#include "line_tools.h"

namespace pieces {

namespace {

template <typename Width>
class TakeRow {
 public:
  TakeRow(LineOut& out, int64_t n) : out_(out), n_(n) {}
  bool begin() {
    ++count_;
    return true;
  }
  size_t text(const char* s, size_t n) {
    const size_t got = Kernels<Width>::find_stop(s, n);
    if (count_ == n_) out_.put(s, got);
    return got;
  }
  void lone_cr() {
    if (count_ == n_) out_.put('\r');
  }
  // Reading ends with piece n.
  bool end(bool, bool) { return count_ < n_; }
  bool found() const { return count_ == n_; }

 private:
  LineOut& out_;
  const int64_t n_;
  int64_t count_ = 0;
};

}  // namespace

void take_row(TextInput& in, LineOut& out, int64_t n, bool newline, KernelSet set) {
  if (n <= 0) return;
  with_kernels(set, [&]<typename Width>() {
    TakeRow<Width> tool(out, n);
    cut_pieces<Width>(in, tool);
    if (newline && tool.found()) out.put('\n');
  });
}

}  // namespace pieces
