// libFuzzer target for the text reader: any bytes read cluster by cluster come back whole
// (the clusters' sources are the input, in order), every cluster is 0 to 2 cells with a
// shown form no longer than a terminal can take, and the case mappings and fit never
// fail. Run it with tests/fuzz-text.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "text.h"

namespace {

void require(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  pc::text::ClusterReader reader(bytes);
  pc::text::Cluster c;
  std::size_t at = 0;
  int cells = 0;
  while (reader.next(c)) {
    require(c.source.data() == bytes.data() + at && !c.source.empty());
    at += c.source.size();
    require(c.width <= 2 && c.shown.size() <= pc::text::kMaxShownBytes + 4);
    require((c.width == 0) == c.shown.empty());
    // What a cell shows is valid UTF-8 whatever came in.
    for (std::size_t i = 0; i < c.shown.size();) {
      char32_t cp = 0;
      const std::size_t len = pc::text::decode_utf8(c.shown, i, cp);
      require(len != 0);
      i += len;
    }
    cells += c.width;
  }
  require(at == size);
  require(cells == pc::text::width(bytes));
  const int half = cells / 2;
  const std::string_view cut = pc::text::fit(bytes, half);
  require(pc::text::width(cut) <= half && bytes.substr(0, cut.size()) == cut);
  (void)pc::text::to_upper(bytes);
  (void)pc::text::fold(bytes);
  (void)pc::text::nfc(bytes);
  return 0;
}
