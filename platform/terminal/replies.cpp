/*
 * Scans the input once, dropping complete reports and copying everything else byte by byte.
 */
#include "replies.h"

namespace pc::term {

std::string strip_replies(std::string_view in, bool& saw_position) {
  std::string out;
  std::size_t i = 0;
  while (i < in.size()) {
    if (in[i] == '\x1b' && i + 2 < in.size() && in[i + 1] == '[') {
      if (in[i + 2] == 'M' && i + 5 < in.size()) {
        i += 6;
        continue;
      }
      std::size_t j = i + 2;
      const bool sgr = in[j] == '<';
      if (sgr) ++j;
      while (j < in.size() && ((in[j] >= '0' && in[j] <= '9') || in[j] == ';')) ++j;
      // A report cut short or with another final byte fails here, so its ESC is kept and the scan
      // goes on at the next byte.
      if (j < in.size() && ((sgr && (in[j] == 'M' || in[j] == 'm')) || (!sgr && in[j] == 'R'))) {
        if (!sgr) saw_position = true;
        i = j + 1;
        continue;
      }
    }
    out += in[i++];
  }
  return out;
}

}  // namespace pc::term
