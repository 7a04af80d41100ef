// Unicode text: decoding, clusters, widths, normalisation and case, on libutf8proc.
#include "text.h"

#include <cstdlib>
#include <utf8proc.h>

#include "../pc/pc.h"

namespace pc::text {
namespace {

constexpr char32_t kNoBreakSpace = 0x00A0;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kZeroWidthJoiner = 0x200D;
constexpr char32_t kEmojiPresentation = 0xFE0F;

bool noncharacter(char32_t cp) {
  return (cp >= 0xFDD0 && cp <= 0xFDEF) || (cp & 0xFFFE) == 0xFFFE;
}

const utf8proc_property_t& property(char32_t cp) {
  return *utf8proc_get_property(static_cast<utf8proc_int32_t>(cp));
}

bool pictographic(const utf8proc_property_t& p) {
  return p.boundclass >= UTF8PROC_BOUNDCLASS_E_BASE;
}

// Valid UTF-8 (utf8proc takes nothing else) mapped by utf8proc: NFC, and folded when
// asked.
void append_mapped(std::string& out, std::string_view valid, bool casefold = false) {
  if (valid.empty()) return;
  int options = UTF8PROC_STABLE | UTF8PROC_COMPOSE;
  if (casefold) options |= UTF8PROC_CASEFOLD;
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(valid.data()),
                                          static_cast<utf8proc_ssize_t>(valid.size()), &mapped,
                                          static_cast<utf8proc_option_t>(options));
  if (n < 0) out += valid;  // out of memory: the bytes as they stand
  else out.append(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n));
  std::free(mapped);
}

// Applies map to each run of valid UTF-8; other bytes are copied as they stand.
template <typename Map>
std::string by_valid_runs(std::string_view bytes, Map map) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t run = 0, i = 0;
  while (i < bytes.size()) {
    char32_t cp = 0;
    const std::size_t len = decode_utf8(bytes, i, cp);
    if (len != 0) {
      i += len;
      continue;
    }
    map(out, bytes.substr(run, i - run));
    out += bytes[i++];
    run = i;
  }
  map(out, bytes.substr(run));
  return out;
}

// The shown form of a cluster too long for any terminal to agree on: its first character
// and the marks that fit, never a joiner at its end.
std::string shorten(const std::string& shown) {
  std::string out;
  for (std::size_t i = 0; i < shown.size();) {
    char32_t cp = 0;
    const std::size_t len = decode_utf8(shown, i, cp);
    if (len == 0 || (i > 0 && cp == kZeroWidthJoiner) || out.size() + len > kMaxShownBytes) break;
    out.append(shown, i, len);
    i += len;
  }
  return out;
}

}  // namespace

std::size_t decode_utf8(std::string_view text, std::size_t i, char32_t& cp) {
  const auto b0 = static_cast<unsigned char>(text[i]);
  std::size_t len;
  if (b0 < 0x80) { cp = b0; return 1; }
  if (b0 >= 0xC2 && b0 <= 0xDF) { len = 2; cp = b0 & 0x1F; }
  else if (b0 >= 0xE0 && b0 <= 0xEF) { len = 3; cp = b0 & 0x0F; }
  else if (b0 >= 0xF0 && b0 <= 0xF4) { len = 4; cp = b0 & 0x07; }
  else return 0;
  if (i + len > text.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return 0;
  return len;
}

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

bool ClusterReader::next(Cluster& out) {
  if (pos_ >= bytes_.size()) return false;
  out.shown.clear();
  out.uncertain = false;
  out.raw = false;
  const std::size_t start = pos_;
  const auto b0 = static_cast<unsigned char>(bytes_[start]);
  char32_t first = 0;
  const std::size_t len = decode_utf8(bytes_, start, first);
  // ASCII, controls included, is code page 437 as it always was; so is a byte that is
  // not UTF-8. Only a mark after a printable ASCII character joins it.
  const bool ascii_alone = b0 < 0x80 && (b0 < 0x20 || b0 == 0x7F || start + 1 == bytes_.size() ||
                                         static_cast<unsigned char>(bytes_[start + 1]) < 0x80);
  if (len == 0 || ascii_alone) {
    pos_ = start + 1;
    out.source = bytes_.substr(start, 1);
    out.raw = len == 0;
    out.width = 1;
    out.cp437 = b0;
    append_utf8(out.shown, cp437_to_unicode(b0));
    return true;
  }
  std::size_t end = start + len;
  int32_t state = 0;
  char32_t prev = first;
  bool joined = false, emoji_style = false;
  while (end < bytes_.size()) {
    char32_t cp = 0;
    const std::size_t l = decode_utf8(bytes_, end, cp);
    if (l == 0 || utf8proc_grapheme_break_stateful(static_cast<utf8proc_int32_t>(prev),
                                                   static_cast<utf8proc_int32_t>(cp), &state))
      break;
    joined |= cp == kZeroWidthJoiner;
    emoji_style |= cp == kEmojiPresentation;
    prev = cp;
    end += l;
  }
  pos_ = end;
  out.source = bytes_.substr(start, end - start);
  const utf8proc_property_t& p = property(first);
  switch (p.category) {
    case UTF8PROC_CATEGORY_CC: case UTF8PROC_CATEGORY_CF: case UTF8PROC_CATEGORY_ZL:
    case UTF8PROC_CATEGORY_ZP:
      out.width = 0;
      out.cp437 = '?';
      return true;
    case UTF8PROC_CATEGORY_MN: case UTF8PROC_CATEGORY_MC: case UTF8PROC_CATEGORY_ME:
      append_utf8(out.shown, kNoBreakSpace);
      break;
    default:
      break;
  }
  if (noncharacter(first)) {
    out.shown.clear();
    append_utf8(out.shown, kReplacement);
    out.width = 1;
    out.cp437 = '?';
    return true;
  }
  if (end == start + len && p.decomp_seqindex == UINT16_MAX) out.shown += out.source;
  else append_mapped(out.shown, out.source);
  if (out.shown.size() > kMaxShownBytes) out.shown = shorten(out.shown);
  const bool flag = p.boundclass == UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR;
  int w = utf8proc_charwidth(static_cast<utf8proc_int32_t>(first));
  if (flag || (emoji_style && pictographic(p))) w = 2;
  out.width = static_cast<uint8_t>(w < 1 ? 1 : w > 2 ? 2 : w);
  out.uncertain = flag || joined || emoji_style || pictographic(p);
  char32_t only = 0;
  const int cp437 = decode_utf8(out.shown, 0, only) == out.shown.size() ? unicode_to_cp437(only) : -1;
  out.cp437 = cp437 < 0 ? '?' : static_cast<uint8_t>(cp437);
  return true;
}

int width(std::string_view bytes) {
  ClusterReader reader(bytes);
  Cluster c;
  int cells = 0;
  while (reader.next(c)) cells += c.width;
  return cells;
}

int cluster_count(std::string_view bytes) {
  ClusterReader reader(bytes);
  Cluster c;
  int n = 0;
  while (reader.next(c)) ++n;
  return n;
}

std::string_view fit(std::string_view bytes, int max_cells) {
  ClusterReader reader(bytes);
  Cluster c;
  std::size_t end = 0;
  int cells = 0;
  while (reader.next(c)) {
    if (cells + c.width > max_cells) break;
    cells += c.width;
    end = static_cast<std::size_t>(c.source.data() - bytes.data()) + c.source.size();
  }
  return bytes.substr(0, end);
}

std::string nfc(std::string_view bytes) {
  return by_valid_runs(bytes, [](std::string& out, std::string_view valid) { append_mapped(out, valid); });
}

std::string to_upper(std::string_view bytes) {
  return by_valid_runs(bytes, [](std::string& out, std::string_view valid) {
    for (std::size_t i = 0; i < valid.size();) {
      char32_t cp = 0;
      i += decode_utf8(valid, i, cp);
      if (cp < 0x80) out += static_cast<char>(cp >= 'a' && cp <= 'z' ? cp - 'a' + 'A' : cp);
      else append_utf8(out, static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(cp))));
    }
  });
}

std::string fold(std::string_view bytes) {
  return by_valid_runs(bytes, [](std::string& out, std::string_view valid) {
    append_mapped(out, valid, true);
  });
}

bool printable(char32_t cp) {
  if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp > 0x10FFFF) return false;
  if (cp >= 0xD800 && cp <= 0xDFFF) return false;
  return !noncharacter(cp);
}

}  // namespace pc::text
