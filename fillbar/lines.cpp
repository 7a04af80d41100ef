// The input lines: what counts as a percentage, and the split into lines.
#include <climits>
#include <cstring>

#include "fillbar/fillbar.h"

// Turns raw input bytes into gauge updates. LineReader::feed gathers a line in line_, across calls
// if need be, and take_line files it as a percentage or as text. After the last bytes, finish must
// run to deliver a line that had no line end.
int whole_number(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  if (text.empty()) return -1;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return -1;
    const int digit = c - '0';
    // Tested before multiplying, so the int never overflows; once at INT_MAX, the value stays
    // there whatever digits follow.
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return value;
}

int percent_of_line(std::string_view line) {
  const int value = whole_number(line);
  // The -1 for a line that is no number passes through here unchanged.
  return value <= 100 ? value : -1;
}

bool LineReader::feed(const char* data, std::size_t length, GaugeUpdate& update) {
  if (ended_) return false;
  const char* end = data + length;
  while (data < end) {
    const void* stop = std::memchr(data, '\n', static_cast<std::size_t>(end - data));
    const char* piece_end = stop != nullptr ? static_cast<const char*>(stop) : end;
    // Ctrl-Z ends the input in text mode, where it stands in the line.
    if (const void* eof = std::memchr(data, 0x1A, static_cast<std::size_t>(piece_end - data))) {
      piece_end = static_cast<const char*>(eof);
      ended_ = true;
    }
    const std::size_t room = LINE_KEEP + 1 - line_.size();  // one more: the CR of CR LF
    const auto piece = static_cast<std::size_t>(piece_end - data);
    // Noted here because take_line can miss it: if the 1025th byte is a CR, dropping it leaves
    // 1024, which looks whole.
    if (piece > room) cut_ = true;
    line_.append(data, piece < room ? piece : room);
    // The piece before the Ctrl-Z stays in line_ for finish to take.
    if (ended_) return false;
    if (stop == nullptr) break;
    take_line(update);
    data = piece_end + 1;
  }
  return true;
}

void LineReader::finish(GaugeUpdate& update) {
  if (!line_.empty() || cut_) take_line(update);
}

void LineReader::take_line(GaugeUpdate& update) {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  if (line_.size() > LINE_KEEP) {
    line_.resize(LINE_KEEP);
    cut_ = true;
  }
  // Without this test, "5", 1100 blanks and "x" would be cut to "5" with blanks and set 5 percent.
  const int percent = cut_ ? -1 : percent_of_line(line_);
  if (percent >= 0) {
    update.percent = percent;
  } else {
    update.has_text = true;
    update.text = line_;
  }
  ++update.lines;
  line_.clear();
  cut_ = false;
}
