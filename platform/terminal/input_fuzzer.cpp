// libFuzzer target for the terminal's input decoder: arbitrary bytes fed in one read and
// fed one byte at a time must give the same keys, mouse events and reports, and nothing
// may stay waiting once the terminal falls silent. Run it with tests/fuzz-decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "input.h"

namespace {

using pc::term::InputDecoder;
using pc::term::InputEvent;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

bool same(const InputEvent& a, const InputEvent& b) {
  return a.kind == b.kind && a.word == b.word && a.alt == b.alt && a.action == b.action &&
         a.button == b.button && a.col == b.col && a.line == b.line && a.raw == b.raw;
}

std::vector<InputEvent> settle(InputDecoder& d) {
  d.tick(1000);
  require(!d.waiting());
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.next(e)) out.push_back(e);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte says whether a cursor position report is expected.
  const bool report = (data[0] & 1) != 0;
  ++data;
  --size;
  InputDecoder whole, bytewise;
  whole.expect_cursor_report(report);
  bytewise.expect_cursor_report(report);
  whole.feed(data, size, 0);
  for (std::size_t i = 0; i < size; ++i) bytewise.feed(data + i, 1, 0);
  const auto a = settle(whole);
  const auto b = settle(bytewise);
  require(a.size() == b.size());
  for (std::size_t i = 0; i < a.size(); ++i) require(same(a[i], b[i]));
  return 0;
}
