// The bar's cells and the text line's cells, as the window shows them.
#include <algorithm>
#include <cstdio>

#include "fillbar/fillbar.h"

namespace {
// The scroll bar's characters: its track and its block (the thumb).
constexpr uint8_t TRACK = 0xB0;
constexpr uint8_t BLOCK = 0xFE;
}  // namespace

GaugeRow bar_row(int percent, int width, uint8_t attr, uint8_t filled_attr) {
  GaugeRow row{};
  percent = std::clamp(percent, 0, 100);
  width = std::clamp(width, 0, GAUGE_MAX_WIDTH);
  const int filled = percent * width / 100;
  for (int i = 0; i < width; ++i) row[static_cast<std::size_t>(i)] = {i < filled ? BLOCK : TRACK, attr};
  char label[8];
  const int length = std::snprintf(label, sizeof label, "%d%%", percent);
  const int start = (width - length) / 2;
  for (int i = 0; i < length && start + i < width; ++i) {
    const int at = start + i;
    if (at < 0) continue;
    row[static_cast<std::size_t>(at)] = {static_cast<uint8_t>(label[i]), at < filled ? filled_attr : attr};
  }
  return row;
}

GaugeRow text_row(std::string_view text, int width, uint8_t attr) {
  GaugeRow row{};
  width = std::clamp(width, 0, GAUGE_MAX_WIDTH);
  for (int i = 0; i < width; ++i) {
    const auto at = static_cast<std::size_t>(i);
    uint8_t ch = at < text.size() ? static_cast<uint8_t>(text[at]) : ' ';
    // A tab or another control character would show as a PC glyph: a blank is meant.
    if (ch < 0x20 || ch == 0x7F) ch = ' ';
    row[at] = {ch, attr};
  }
  return row;
}
