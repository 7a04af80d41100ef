// The terminal's input bytes turned into key words (keys.h) and mouse events.
//
// Pure: bytes and the time they arrived go in, events come out. No I/O, no clock of its
// own, so split sequences and the Esc timeout are tested by feeding bytes and a fake time.
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "../pc/keys.h"
#include "caps.h"

namespace pc::term {

// A lone Esc is the Esc key once this long has passed without the rest of a sequence (the
// default: ESCDELAY and a slow serial line set it longer, keys.h). Terminals send a
// whole sequence in one burst; a person cannot type Esc and "[" this fast.
constexpr int ESC_TIMEOUT_MS = 25;

// The word of an escape sequence the table does not know: one extended key (ASCII 0) with
// a scan code no PC key has, so every program takes it as a key without meaning.
constexpr uint16_t KEY_UNKNOWN = key_word(0xFF);

struct InputEvent {
  enum class Kind : uint8_t { KEY, MOUSE, CURSOR_REPORT };
  enum class Action : uint8_t { PRESS, RELEASE, MOTION };
  Kind kind = Kind::KEY;
  uint16_t word = 0;  // KEY: the key word (keys.h)
  bool alt = false;   // KEY: typed with Alt
  Action action = Action::PRESS;  // MOUSE
  int button = 0;                 // MOUSE: 0 left, 1 middle, 2 right, -1 none (motion)
  int col = 0, line = 0;          // MOUSE: the cell, from 1; CURSOR_REPORT: the position
  std::string raw;                // the bytes it came from
  std::string text;               // KEY: for KEY_TEXT, the character (UTF-8)
};

// One row of the sequence table: what a terminal sends for a key.
struct KeySequence {
  const char* bytes;
  uint16_t word;
  const char* from;  // the terminals that send it
};
// The table, for the key-dump tool and the tests.
const KeySequence* key_sequences(std::size_t& count);

// The key word of a plain byte (ASCII with its scan code, control keys, a code
// page 437 character with scan code 0).
uint16_t word_of_byte(uint8_t byte);

class InputDecoder {
 public:
  // Takes bytes that arrived at now_ms. Whole events are queued at once; the bytes of an
  // unfinished sequence wait for more bytes or for tick().
  void feed(const uint8_t* data, std::size_t size, int64_t now_ms);
  void feed(std::string_view bytes, int64_t now_ms) {
    feed(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), now_ms);
  }
  // Settles an unfinished sequence whose last byte came escape_delay() ago or earlier (a
  // lone Esc becomes the Esc key).
  void tick(int64_t now_ms);
  // Settles whatever waits, now (the end of a run: no more bytes will be read).
  void settle();
  // The longest gap between the bytes of one key, in milliseconds.
  void set_escape_delay(int ms) { escape_delay_ms_ = ms < 0 ? 0 : ms; }
  int escape_delay() const { return escape_delay_ms_; }
  // A key the terminal's description names, taken whole before the built-in table. A
  // string that does not begin with ESC is left to the table (a control byte is a key of
  // its own, whatever the description calls it), and so is one the table reads as a
  // typed character.
  void add_key(std::string_view bytes, uint16_t word);
  // Milliseconds until tick() settles the waiting bytes; -1 when nothing waits.
  int timeout_ms(int64_t now_ms) const;
  bool waiting() const { return !buf_.empty(); }
  bool next(InputEvent& event);
  // While a cursor position report is expected, "ESC [ row ; col R" is that report and not
  // a modified F3 (xterm sends "ESC [ 1 ; 2 R" for Shift-F3).
  void expect_cursor_report(bool on) { expect_cpr_ = on; }
  // The codeset typed characters arrive in. Meta typed as the eighth bit (a terminal that
  // does not send ESC for Alt) is read as Alt where no typed text can be meant: a byte
  // that is no UTF-8, or a character code page 437 lacks (it could only arrive as "?").
  void set_charset(Charset charset) { charset_ = charset; }

 private:
  std::string buf_;
  int64_t last_ms_ = 0;
  std::deque<InputEvent> out_;
  bool expect_cpr_ = false;
  // Dropping the rest of a sequence that grew past the longest one taken.
  bool skipping_ = false;
  Charset charset_ = Charset::UTF8;
  int escape_delay_ms_ = ESC_TIMEOUT_MS;
  struct NamedKey {
    std::string bytes;
    uint16_t word;
  };
  std::vector<NamedKey> described_;

  void parse(bool settle);
  std::size_t decode(bool settle);
  std::size_t decode_escape(bool settle);
  std::size_t decode_csi(bool settle);
  std::size_t decode_ss3(bool settle);
  std::size_t decode_utf8(bool settle);
  void key(uint16_t word, bool alt = false);
  bool alt_key(uint8_t ascii);
  void eight_bit_byte(uint8_t byte);
  void character(char32_t cp);
  void lookup(const std::string& normalised);
};

}  // namespace pc::term
