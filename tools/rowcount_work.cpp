// RowCount's work: the pieces are counted, none is looked into.
#include "line_tools.h"

namespace pieces {

namespace {

template <typename Width>
class RowCount {
 public:
  explicit RowCount(uint64_t stop) : stop_(stop) {}
  bool begin() { return true; }
  size_t text(const char* s, size_t n) { return Kernels<Width>::find_stop(s, n); }
  void lone_cr() {}
  bool end(bool, bool) { return ++count_ <= stop_; }
  uint64_t count() const { return count_; }

 private:
  const uint64_t stop_;
  uint64_t count_ = 0;
};

}  // namespace

uint64_t row_count(TextInput& in, uint64_t stop, KernelSet set) {
  uint64_t count = 0;
  with_kernels(set, [&]<typename Width>() {
    RowCount<Width> tool(stop);
    const bool ended_in_piece = cut_pieces<Width>(in, tool);
    // The loop reads until the end-of-file flag is set: after a piece that ended with a
    // newline or at 254 characters (and on an empty input) one more read meets the end.
    count = tool.count() > stop || ended_in_piece ? tool.count() : tool.count() + 1;
  });
  return count;
}

}  // namespace pieces
