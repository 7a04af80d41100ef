// The terminal's input bytes turned into PC key words and mouse events.
//
// Escape sequences are parsed by their shape first (CSI: ESC [ parameters final byte;
// SS3: ESC O final byte), so a sequence is always consumed whole, known or not. Then the
// modifier parameters are dropped (Ctrl-Up is Up to a PC program that knows no Ctrl-Up)
// and the result is looked up in the table below.
#include "input.h"

#include <cstdlib>

#include "../pc/keys.h"
#include "../pc/pc.h"
#include "../text/text.h"
#include "charset.h"

namespace pc::term {
namespace {

constexpr uint8_t ESC = 0x1B;
// The longest sequence taken as one (mouse reports with large coordinates and
// parameterised keys stay well below it).
constexpr std::size_t kLongestSequence = 48;

// Keys that send an escape sequence, in the form left once modifiers are dropped.
constexpr KeySequence kSequences[] = {
    {"\x1b[A", KEY_UP, "xterm, vt100, linux console, rxvt (cursor keys, normal mode)"},
    {"\x1b[B", KEY_DOWN, "xterm, vt100, linux console, rxvt"},
    {"\x1b[C", KEY_RIGHT, "xterm, vt100, linux console, rxvt"},
    {"\x1b[D", KEY_LEFT, "xterm, vt100, linux console, rxvt"},
    {"\x1bOA", KEY_UP, "xterm, vt100 (cursor keys, application mode)"},
    {"\x1bOB", KEY_DOWN, "xterm, vt100 (application mode)"},
    {"\x1bOC", KEY_RIGHT, "xterm, vt100 (application mode)"},
    {"\x1bOD", KEY_LEFT, "xterm, vt100 (application mode)"},
    {"\x1b[a", KEY_UP, "rxvt (Shift)"},
    {"\x1b[b", KEY_DOWN, "rxvt (Shift)"},
    {"\x1b[c", KEY_RIGHT, "rxvt (Shift)"},
    {"\x1b[d", KEY_LEFT, "rxvt (Shift)"},
    {"\x1bOa", KEY_UP, "rxvt (Ctrl)"},
    {"\x1bOb", KEY_DOWN, "rxvt (Ctrl)"},
    {"\x1bOc", KEY_RIGHT, "rxvt (Ctrl)"},
    {"\x1bOd", KEY_LEFT, "rxvt (Ctrl)"},
    {"\x1b[H", KEY_HOME, "xterm, vte, kitty, alacritty"},
    {"\x1bOH", KEY_HOME, "xterm (application mode)"},
    {"\x1b[1~", KEY_HOME, "linux console, tmux, screen, vt220 (Find)"},
    {"\x1b[7~", KEY_HOME, "rxvt"},
    {"\x1b[F", KEY_END, "xterm, vte, kitty, alacritty"},
    {"\x1bOF", KEY_END, "xterm (application mode)"},
    {"\x1b[4~", KEY_END, "linux console, tmux, screen, vt220 (Select)"},
    {"\x1b[8~", KEY_END, "rxvt"},
    {"\x1b[2~", KEY_INS, "xterm, vt220, linux console, rxvt"},
    {"\x1b[3~", KEY_DEL, "xterm, vt220, linux console, rxvt"},
    {"\x1b[5~", KEY_PGUP, "xterm, vt220, linux console, rxvt"},
    {"\x1b[6~", KEY_PGDN, "xterm, vt220, linux console, rxvt"},
    {"\x1bOP", KEY_F1, "xterm, vt100 (PF1), tmux"},
    {"\x1bOQ", KEY_F2, "xterm, vt100 (PF2), tmux"},
    {"\x1bOR", KEY_F3, "xterm, vt100 (PF3), tmux"},
    {"\x1bOS", KEY_F4, "xterm, vt100 (PF4), tmux"},
    {"\x1b[11~", KEY_F1, "vt220, rxvt, old xterm"},
    {"\x1b[12~", KEY_F2, "vt220, rxvt, old xterm"},
    {"\x1b[13~", KEY_F3, "vt220, rxvt, old xterm"},
    {"\x1b[14~", KEY_F4, "vt220, rxvt, old xterm"},
    {"\x1b[[A", KEY_F1, "linux console"},
    {"\x1b[[B", KEY_F2, "linux console"},
    {"\x1b[[C", KEY_F3, "linux console"},
    {"\x1b[[D", KEY_F4, "linux console"},
    {"\x1b[[E", KEY_F5, "linux console"},
    {"\x1b[15~", KEY_F5, "xterm, vt220, rxvt"},
    {"\x1b[17~", KEY_F6, "xterm, vt220, linux console, rxvt"},
    {"\x1b[18~", KEY_F7, "xterm, vt220, linux console, rxvt"},
    {"\x1b[19~", KEY_F8, "xterm, vt220, linux console, rxvt"},
    {"\x1b[20~", KEY_F9, "xterm, vt220, linux console, rxvt"},
    {"\x1b[21~", KEY_F10, "xterm, vt220, linux console, rxvt"},
    {"\x1b[23~", KEY_F11, "xterm, vt220, rxvt (F11, the enhanced keyboard's code)"},
    {"\x1b[24~", KEY_F12, "xterm, vt220, rxvt (F12, the enhanced keyboard's code)"},
    {"\x1b[Z", KEY_SHIFT_TAB, "xterm, vte, linux console (Shift-Tab, back-tab)"},
    {"\x1bOM", KEY_ENTER, "xterm, vt100 (keypad Enter, application keypad)"},
    {"\x1bOj", key_word(0x37, '*'), "xterm, vt100 (keypad *, application keypad)"},
    {"\x1bOk", key_word(0x4E, '+'), "xterm, vt100 (keypad +)"},
    {"\x1bOl", key_word(0x33, ','), "vt100 (keypad ,)"},
    {"\x1bOm", key_word(0x4A, '-'), "xterm, vt100 (keypad -)"},
    {"\x1bOn", key_word(0x53, '.'), "xterm, vt100 (keypad .)"},
    {"\x1bOo", key_word(0x35, '/'), "xterm, vt100 (keypad /)"},
    {"\x1bOp", key_word(0x52, '0'), "xterm, vt100 (keypad 0)"},
    {"\x1bOq", key_word(0x4F, '1'), "xterm, vt100 (keypad 1)"},
    {"\x1bOr", key_word(0x50, '2'), "xterm, vt100 (keypad 2)"},
    {"\x1bOs", key_word(0x51, '3'), "xterm, vt100 (keypad 3)"},
    {"\x1bOt", key_word(0x4B, '4'), "xterm, vt100 (keypad 4)"},
    {"\x1bOu", key_word(0x4C, '5'), "xterm, vt100 (keypad 5)"},
    {"\x1bOv", key_word(0x4D, '6'), "xterm, vt100 (keypad 6)"},
    {"\x1bOw", key_word(0x47, '7'), "xterm, vt100 (keypad 7)"},
    {"\x1bOx", key_word(0x48, '8'), "xterm, vt100 (keypad 8)"},
    {"\x1bOy", key_word(0x49, '9'), "xterm, vt100 (keypad 9)"},
};

bool is_letter(uint8_t b) { return (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z'); }

// Parameters of a CSI sequence, "" standing for a default.
struct Params {
  int value[8] = {};
  int count = 0;
};

Params split_params(std::string_view text) {
  Params p;
  if (text.empty()) return p;
  p.count = 1;
  for (char c : text) {
    if (c == ';' || c == ':') {
      if (p.count == 8) break;
      ++p.count;
    } else if (c >= '0' && c <= '9') {
      int& v = p.value[p.count - 1];
      if (v < 100000) v = v * 10 + (c - '0');
    }
  }
  return p;
}

}  // namespace

const KeySequence* key_sequences(std::size_t& count) {
  count = sizeof kSequences / sizeof kSequences[0];
  return kSequences;
}

uint16_t word_of_byte(uint8_t b) {
  switch (b) {
    case 0x00: return key_word(0x03);  // Ctrl-@
    case 0x08:
    case 0x7F: return KEY_BACKSPACE;  // terminals send either
    case 0x09: return KEY_TAB;
    case 0x0A:                        // Enter typed before raw mode, turned into LF by the tty
    case 0x0D: return KEY_ENTER;
    case 0x1B: return KEY_ESC;
    case 0x1C: return key_word(0x2B, 0x1C);
    case 0x1D: return key_word(0x1B, 0x1D);
    case 0x1E: return key_word(0x07, 0x1E);
    case 0x1F: return key_word(0x0C, 0x1F);
    default: break;
  }
  if (b < 0x1B) return key_word(scan::of_letter(static_cast<char>('A' + b - 1)), b);
  if (b < 0x7F) return key_word(scan::of_char(b), b);
  return key_word(0, b);  // a code page 437 character: no key of its own
}

void InputDecoder::feed(const uint8_t* data, std::size_t size, int64_t now_ms) {
  if (size == 0) return;
  // The rest of an over-long sequence comes in the same burst; after a pause the bytes
  // are typed keys again.
  if (skipping_ && now_ms - last_ms_ >= escape_delay_ms_) skipping_ = false;
  buf_.append(reinterpret_cast<const char*>(data), size);
  last_ms_ = now_ms;
  parse(false);
}

void InputDecoder::tick(int64_t now_ms) {
  if (now_ms - last_ms_ < escape_delay_ms_) return;
  settle();
}

void InputDecoder::settle() {
  skipping_ = false;
  if (!buf_.empty()) parse(true);
}

int InputDecoder::timeout_ms(int64_t now_ms) const {
  if (buf_.empty()) return -1;
  const int64_t left = last_ms_ + escape_delay_ms_ - now_ms;
  return left < 0 ? 0 : static_cast<int>(left);
}

bool InputDecoder::next(InputEvent& event) {
  if (out_.empty()) return false;
  event = out_.front();
  out_.pop_front();
  return true;
}

void InputDecoder::add_key(std::string_view bytes, uint16_t word) {
  // "ESC [ M" begins a mouse report whatever an old console's description makes of it.
  if (bytes.size() < 2 || static_cast<uint8_t>(bytes[0]) != ESC || bytes == "\x1b[M" ||
      bytes.size() > kLongestSequence)
    return;
  // The keypad's digits in application mode stay digits where an old description names
  // them function keys (vt100's kf5-kf10): typed text is not given up for them.
  for (const KeySequence& s : kSequences)
    if (bytes == s.bytes && key_char(s.word) != 0) return;
  for (NamedKey& k : described_) {
    if (k.bytes == bytes) {
      k.word = word;
      return;
    }
  }
  described_.push_back({std::string(bytes), word});
}

void InputDecoder::key(uint16_t word, bool alt) {
  InputEvent e;
  e.kind = InputEvent::Kind::KEY;
  e.word = word;
  e.alt = alt;
  out_.push_back(e);
}

void InputDecoder::lookup(const std::string& normalised) {
  for (const NamedKey& k : described_) {
    if (normalised == k.bytes) {
      key(k.word);
      return;
    }
  }
  for (const KeySequence& s : kSequences) {
    if (normalised == s.bytes) {
      key(s.word);
      return;
    }
  }
  key(KEY_UNKNOWN);
}

void InputDecoder::parse(bool settle) {
  while (!buf_.empty()) {
    const std::size_t before = out_.size();
    const std::size_t used = decode(settle);
    if (used == 0) break;
    for (std::size_t i = before; i < out_.size(); ++i) out_[i].raw = buf_.substr(0, used);
    buf_.erase(0, used);
  }
}

// Each decode step returns the bytes it consumed, or 0 when the bytes so far are the start
// of something longer; with settle it never returns 0 for bytes that are there.
std::size_t InputDecoder::decode(bool settle) {
  const auto b = static_cast<uint8_t>(buf_[0]);
  if (skipping_) {
    // The tail of an over-long sequence, dropped up to and with its final byte; any
    // other byte ends it and is read as it stands.
    if (b >= 0x20 && b <= 0x3F) return 1;
    skipping_ = false;
    if (b >= 0x40 && b <= 0x7E) return 1;
  }
  if (b == ESC) {
    // The description's own strings first, the longest that matches; bytes that could
    // still grow into one wait for the rest.
    const NamedKey* found = nullptr;
    bool longer = false;
    for (const NamedKey& k : described_) {
      if (buf_.compare(0, k.bytes.size(), k.bytes) == 0) {
        if (found == nullptr || k.bytes.size() > found->bytes.size()) found = &k;
      } else if (k.bytes.compare(0, buf_.size(), buf_) == 0) {
        longer = true;
      }
    }
    if (longer && !settle) return 0;
    if (found != nullptr) {
      key(found->word);
      return found->bytes.size();
    }
    return decode_escape(settle);
  }
  if (b >= 0x80 && charset_ != Charset::UTF8) {
    const char32_t cp = codeset_to_unicode(charset_, b);
    if (cp == 0) eight_bit_byte(b);
    else character(cp);
    return 1;
  }
  if (b >= 0xC2 && b <= 0xF4) return decode_utf8(settle);
  if (b >= 0x80) eight_bit_byte(b);
  else key(word_of_byte(b));
  return 1;
}

// Alt with a letter: the letter's scan code, ASCII 0, as the PC reports Alt-letter; Alt
// with a digit row key: 0x78 for 1 up to 0x81 for 0.
bool InputDecoder::alt_key(uint8_t b) {
  if (is_letter(b)) {
    key(key_word(scan::of_letter(static_cast<char>(b))), true);
    return true;
  }
  if (b >= '0' && b <= '9') {
    key(key_word(static_cast<uint8_t>(b == '0' ? 0x81 : 0x77 + (b - '0'))), true);
    return true;
  }
  return false;
}

// A byte that is no character of the codeset: Meta with its low seven bits where they
// are a letter or digit, else the byte as code page 437, as it stands.
void InputDecoder::eight_bit_byte(uint8_t b) {
  if (!alt_key(b & 0x7F)) key(word_of_byte(b));
}

// A typed character: no scan code, as the PC's Alt-numpad entry gives them. One that code
// page 437 lacks is Meta with its low seven bits where they are a letter or digit (an
// xterm sending Alt-C as "ã"), else "?".
void InputDecoder::character(char32_t cp) {
  std::string utf8;
  append_utf8(utf8, cp);
  const std::string cp437 = utf8_to_cp437(utf8);
  const auto ch = cp437.empty() ? static_cast<uint8_t>('?') : static_cast<uint8_t>(cp437[0]);
  if (ch != '?' || cp == '?') {
    key(key_word(0, ch == 0 ? '?' : ch));
    return;
  }
  if (cp >= 0xA0 && cp <= 0xFF && alt_key(static_cast<uint8_t>(cp & 0x7F))) return;
  if (!text::printable(cp)) return;
  key(KEY_TEXT);
  out_.back().text = utf8;
}

std::size_t InputDecoder::decode_escape(bool settle) {
  if (buf_.size() < 2) {
    if (!settle) return 0;
    key(word_of_byte(ESC));
    return 1;
  }
  const auto b = static_cast<uint8_t>(buf_[1]);
  if (b == '[') return decode_csi(settle);
  if (b == 'O') return decode_ss3(settle);
  if (alt_key(b)) return 2;
  // Esc followed by something that starts no sequence (another Esc, a control key): the
  // Esc key, and the rest is read on its own.
  key(word_of_byte(ESC));
  return 1;
}

std::size_t InputDecoder::decode_csi(bool settle) {
  const std::size_t n = buf_.size();
  constexpr std::size_t kLongest = kLongestSequence;
  auto unfinished = [&]() -> std::size_t {
    if (!settle) return 0;
    if (n == 2) {  // Esc, then "[" typed
      key(word_of_byte(ESC));
      return 1;
    }
    key(KEY_UNKNOWN);  // a sequence cut short: swallow it whole
    return n;
  };
  if (n < 3) return unfinished();
  if (buf_[2] == 'M') {
    // X10 mouse report (a terminal without SGR reporting): three bytes of 32 + value.
    if (n < 6) return unfinished();
    const int cb = static_cast<uint8_t>(buf_[3]) - 32;
    InputEvent e;
    e.kind = InputEvent::Kind::MOUSE;
    e.col = static_cast<uint8_t>(buf_[4]) - 32;
    e.line = static_cast<uint8_t>(buf_[5]) - 32;
    if (cb & 64) return 6;  // wheel
    if (cb & 32) {
      e.action = InputEvent::Action::MOTION;
      e.button = (cb & 3) == 3 ? -1 : cb & 3;
    } else if ((cb & 3) == 3) {
      e.action = InputEvent::Action::RELEASE;  // X10 does not say which button
      e.button = -1;
    } else {
      e.button = cb & 3;
    }
    out_.push_back(e);
    return 6;
  }
  if (buf_[2] == '[') {  // linux console F1-F5: ESC [ [ A..E
    if (n < 4) return unfinished();
    lookup(buf_.substr(0, 4));
    return 4;
  }
  std::size_t i = 2;
  while (i < n && static_cast<uint8_t>(buf_[i]) >= 0x30 && static_cast<uint8_t>(buf_[i]) <= 0x3F) ++i;
  const std::size_t params_end = i;
  // rxvt ends its Shift variants of the editing keys with "$", which is an intermediate
  // byte in the general shape; after digits it is a final byte here.
  const bool rxvt_dollar = i < n && buf_[i] == '$' && params_end > 2;
  bool malformed = false;  // a parameter byte after an intermediate one
  if (!rxvt_dollar) {
    while (i < n && static_cast<uint8_t>(buf_[i]) >= 0x20 && static_cast<uint8_t>(buf_[i]) <= 0x3F) {
      if (static_cast<uint8_t>(buf_[i]) >= 0x30) malformed = true;
      ++i;
    }
  }
  if (i > kLongest) {
    // Longer than any answer or key a terminal sends: one unknown key, and the rest is
    // dropped up to its final byte as it comes. Decided at the same byte however the
    // sequence was split over reads.
    key(KEY_UNKNOWN);
    skipping_ = true;
    return kLongest + 1;
  }
  if (i >= n) return unfinished();
  const auto final_byte = static_cast<uint8_t>(buf_[i]);
  if (!rxvt_dollar && (final_byte < 0x40 || final_byte > 0x7E)) {
    // Broken off by a byte that cannot be in a sequence: what came before is one unknown
    // key; the byte starts the next input.
    key(KEY_UNKNOWN);
    return i;
  }
  if (malformed) {
    key(KEY_UNKNOWN);  // dropped whole, with its final byte
    return i + 1;
  }
  const std::size_t used = i + 1;
  const std::string_view params(buf_.data() + 2, params_end - 2);
  const char marker = params.empty() ? '\0' : params[0];

  if (marker == '<' && (final_byte == 'M' || final_byte == 'm')) {
    // SGR mouse report: ESC [ < button ; column ; line M (press, motion) or m (release).
    const Params p = split_params(params.substr(1));
    if (p.count < 3) {
      key(KEY_UNKNOWN);
      return used;
    }
    const int cb = p.value[0];
    if (cb & 64) return used;  // wheel: no button of the PC's mouse
    InputEvent e;
    e.kind = InputEvent::Kind::MOUSE;
    e.col = p.value[1];
    e.line = p.value[2];
    e.button = (cb & 3) == 3 ? -1 : cb & 3;
    if (cb & 32) e.action = InputEvent::Action::MOTION;
    else e.action = final_byte == 'M' ? InputEvent::Action::PRESS : InputEvent::Action::RELEASE;
    out_.push_back(e);
    return used;
  }
  if (marker == '<' || marker == '=' || marker == '>' || marker == '?') {
    return used;  // answers to queries (device attributes and the like), never keys
  }
  const Params p = split_params(params);
  if (final_byte == 'R' && p.count == 2 && (expect_cpr_ || p.value[0] != 1)) {
    // A cursor position report. Unasked for (a late answer), it is dropped: it is no key.
    if (expect_cpr_) {
      InputEvent e;
      e.kind = InputEvent::Kind::CURSOR_REPORT;
      e.line = p.value[0];
      e.col = p.value[1];
      out_.push_back(e);
      expect_cpr_ = false;
    }
    return used;
  }
  std::string norm;
  if (final_byte == '~' || final_byte == '$' || final_byte == '^' || final_byte == '@') {
    // "ESC [ n ; mod ~" and rxvt's "$" (Shift), "^" (Ctrl), "@" (Ctrl-Shift) forms.
    norm = "\x1b[" + std::to_string(p.count > 0 ? p.value[0] : 0) + "~";
  } else if (p.count > 0 && final_byte >= 'P' && final_byte <= 'S') {
    norm = std::string("\x1bO") + static_cast<char>(final_byte);  // xterm's modified F1-F4
  } else {
    norm = std::string("\x1b[") + static_cast<char>(final_byte);
  }
  lookup(norm);
  return used;
}

std::size_t InputDecoder::decode_ss3(bool settle) {
  const std::size_t n = buf_.size();
  if (n < 3) {
    if (!settle) return 0;
    key(ALT_O, true);  // ESC O alone is Alt-O
    return 2;
  }
  std::size_t i = 2;
  // Old xterms put a modifier digit before the final byte (ESC O 5 P).
  while (i < n && ((buf_[i] >= '0' && buf_[i] <= '9') || buf_[i] == ';')) ++i;
  if (i > kLongestSequence) {
    key(KEY_UNKNOWN);
    skipping_ = true;
    return kLongestSequence + 1;
  }
  if (i >= n) {
    if (!settle) return 0;
    key(KEY_UNKNOWN);
    return n;
  }
  const auto final_byte = static_cast<uint8_t>(buf_[i]);
  if (final_byte < 0x40 || final_byte > 0x7E) {
    key(KEY_UNKNOWN);
    return i;
  }
  lookup(std::string("\x1bO") + static_cast<char>(final_byte));
  return i + 1;
}

std::size_t InputDecoder::decode_utf8(bool settle) {
  const auto lead = static_cast<uint8_t>(buf_[0]);
  const std::size_t len = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  for (std::size_t k = 1; k < len; ++k) {
    if (k >= buf_.size()) {
      if (!settle) return 0;
      eight_bit_byte(lead);  // cut short: no UTF-8
      return 1;
    }
    const auto c = static_cast<uint8_t>(buf_[k]);
    bool ok = c >= 0x80 && c <= 0xBF;
    if (k == 1) {  // no overlong forms, no surrogates, nothing past U+10FFFF
      if (lead == 0xE0) ok = c >= 0xA0 && c <= 0xBF;
      if (lead == 0xED) ok = c >= 0x80 && c <= 0x9F;
      if (lead == 0xF0) ok = c >= 0x90 && c <= 0xBF;
      if (lead == 0xF4) ok = c >= 0x80 && c <= 0x8F;
    }
    if (!ok) {
      eight_bit_byte(lead);  // not UTF-8
      return 1;
    }
  }
  char32_t cp = lead & (len == 2 ? 0x1F : len == 3 ? 0x0F : 0x07);
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<uint8_t>(buf_[k]) & 0x3F);
  character(cp);
  return len;
}

}  // namespace pc::term
