// The input decoder: bytes and a fake clock in, key words and mouse events out.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/pc/pc.h"
#include "platform/terminal/input.h"
#include "platform/terminal/keys.h"
#include "screen/keys.h"

using pc::term::InputDecoder;
using pc::term::InputEvent;
using Kind = InputEvent::Kind;
using Action = InputEvent::Action;

namespace {

std::vector<InputEvent> drain(InputDecoder& d) {
  std::vector<InputEvent> out;
  InputEvent e;
  while (d.next(e)) out.push_back(e);
  return out;
}

// The key words of bytes fed in one read, settled as if the terminal then fell silent.
std::vector<uint16_t> words(const std::string& bytes, bool settle = true) {
  InputDecoder d;
  d.feed(bytes, 0);
  if (settle) d.tick(1000);
  std::vector<uint16_t> out;
  for (const InputEvent& e : drain(d)) {
    EXPECT_EQ(e.kind, Kind::KEY) << "for bytes of length " << bytes.size();
    out.push_back(e.word);
  }
  return out;
}

using W = std::vector<uint16_t>;

// Key words with the Alt flag, in a given codeset.
std::vector<std::pair<uint16_t, bool>> keys_in(pc::term::Charset set, const std::string& bytes) {
  InputDecoder d;
  d.set_charset(set);
  d.feed(bytes, 0);
  d.tick(1000);
  std::vector<std::pair<uint16_t, bool>> out;
  for (const InputEvent& e : drain(d)) out.emplace_back(e.word, e.alt);
  return out;
}

}  // namespace

// A character code page 437 lacks is typed as itself, never as "?" (which is a key of its
// own); one that is no printable character types nothing.
TEST(TermInput, CharactersTheCodePageLacksComeWithTheirText) {
  for (const std::string ch : {"\xe2\x82\xac", "ж", "日", "🎉", "\xcc\x81", "\xe2\x80\x8d"}) {
    InputDecoder d;
    d.feed(ch + "?", 0);
    const auto events = drain(d);
    ASSERT_EQ(events.size(), 2u) << ch;
    EXPECT_EQ(events[0].word, KEY_TEXT) << ch;
    EXPECT_EQ(events[0].text, ch);
    EXPECT_EQ(events[1].word, key_word(0x35, '?'));
  }
  EXPECT_EQ(words("\xc2\x85" "a", false), W{key_word(0x1E, 'a')});  // a C1 control
}

// Meta sent as the eighth bit (xterm's default, mlterm): Alt where the character cannot
// be typed text the PC could show; typed text in an 8-bit codeset read in that codeset.
TEST(TermInput, EightBitMetaAndEightBitCodesets) {
  using pc::term::Charset;
  using K = std::vector<std::pair<uint16_t, bool>>;
  const K alt_c{{ALT_C, true}}, alt_x{{ALT_X, true}}, alt_1{{key_word(0x78), true}};
  struct Case {
    Charset set;
    const char* bytes;
    K keys;
  } cases[] = {
      {Charset::UTF8, "\xc3\xa3", alt_c},  // "ã": Alt-C in a UTF-8 xterm
      {Charset::UTF8, "\xc3\xb8", alt_x},  // "ø": Alt-X
      {Charset::UTF8, "\xc2\xb1", {{key_word(0x00, 0xF1), false}}},  // "±" is in the code page
      {Charset::UTF8, "\xc3\xa1", {{key_word(0x00, 0xA0), false}}},  // "á" likewise
      {Charset::UTF8, "\xe2\x82\xac", {{KEY_TEXT, false}}},  // "€": no letter behind it
      {Charset::LATIN1, "\xe3", alt_c},
      {Charset::LATIN1, "\xb1", {{key_word(0x00, 0xF1), false}}},
      {Charset::LATIN1, "\xe9", {{key_word(0x00, 0x82), false}}},                 // "é" in Latin-1
      {Charset::LATIN1, "\xc3\xa9", {{ALT_C, true}, {KEY_TEXT, false}}},  // no UTF-8 there
      {Charset::LATIN9, "\xa4", {{KEY_TEXT, false}}},                     // the euro sign
      {Charset::ASCII, "\xe3", alt_c},
      {Charset::ASCII, "\xb1", alt_1},
      {Charset::ASCII, "\xa4", {{key_word(0x00, 0xA4), false}}},  // no codeset character: as it is
  };
  for (const Case& c : cases)
    EXPECT_EQ(keys_in(c.set, c.bytes), c.keys) << "charset " << int(c.set) << " bytes " << c.bytes;
}

TEST(TermInput, EverySequenceOfTheTableInOneReadAndByteByByte) {
  std::size_t count = 0;
  const pc::term::KeySequence* table = pc::term::key_sequences(count);
  ASSERT_GT(count, 40u);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string seq = table[i].bytes;
    // Whole, without waiting for the Esc timeout: a known sequence is complete at once.
    EXPECT_EQ(words(seq, false), W{table[i].word}) << table[i].from;
    // Split over reads a few milliseconds apart.
    InputDecoder d;
    for (std::size_t k = 0; k < seq.size(); ++k)
      d.feed(seq.substr(k, 1), static_cast<int64_t>(k) * 5);
    const auto events = drain(d);
    ASSERT_EQ(events.size(), 1u) << table[i].from;
    EXPECT_EQ(events[0].word, table[i].word) << table[i].from;
    EXPECT_FALSE(d.waiting());
  }
}

TEST(TermInput, ModifiersAndVariantsReduceToTheBaseKey) {
  struct Case {
    const char* bytes;
    uint16_t word;
  } cases[] = {
      {"\x1b[1;5A", KEY_UP},   // xterm Ctrl-Up
      {"\x1b[1;2F", KEY_END},   // xterm Shift-End
      {"\x1b[3;5~", KEY_DEL},   // Ctrl-Del
      {"\x1b[1;2P", KEY_F1},   // xterm Shift-F1
      {"\x1b[15;2~", KEY_F5},  // Shift-F5
      {"\x1bO2Q", KEY_F2},     // old xterm Shift-F2
      {"\x1b[2$", KEY_INS},     // rxvt Shift-Ins
      {"\x1b[5^", KEY_PGUP},     // rxvt Ctrl-PgUp
  };
  for (const Case& c : cases) EXPECT_EQ(words(c.bytes, false), W{c.word}) << c.bytes + 1;
}

TEST(TermInput, PlainBytesCarryTheirScanCodes) {
  struct Case {
    uint8_t byte;
    uint16_t word;
  } cases[] = {
      {'a', key_word(0x1E, 'a')}, {'A', key_word(0x1E, 'A')}, {'z', key_word(0x2C, 'z')},
      {'1', key_word(0x02, '1')}, {'0', key_word(0x0B, '0')}, {' ', KEY_SPACE},
      {'\r', KEY_ENTER},          {'\n', KEY_ENTER} /* Enter typed before raw mode */,
      {0x7F, KEY_BACKSPACE},      {0x08, KEY_BACKSPACE},      {'\t', KEY_TAB},
      {0x01, key_word(0x1E, 0x01)} /* Ctrl-A */,              {'?', key_word(0x35, '?')},
      {'~', key_word(0x29, '~')}, {0xB5, key_word(0x00, 0xB5)} /* code page 437 byte, no key */,
  };
  for (const Case& c : cases) EXPECT_EQ(pc::term::word_of_byte(c.byte), c.word) << int(c.byte);
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    EXPECT_EQ(key_scan(pc::term::word_of_byte(static_cast<uint8_t>(letter))),
              pc::scan::of_letter(letter))
        << letter;
}

// A character in a key script is the key a terminal sends for it ("?" once had no scan
// code in the script).
TEST(TermInput, KeyScriptCharactersAreTheTerminalsKeys) {
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    const auto byte = static_cast<uint8_t>(ch);
    EXPECT_EQ(pc::word_for_char(byte), pc::term::word_of_byte(byte)) << char(ch);
    EXPECT_NE(key_scan(pc::word_for_char(byte)), 0) << char(ch);
  }
}

// The programs' named keys are the words a terminal's keys read as.
TEST(TermInput, NamedKeysAreWhatTheTerminalSends) {
  struct Case {
    const char* bytes;
    uint16_t key;
  } cases[] = {
      {"\r", KEY_ENTER},     {"\x1b", KEY_ESC},     {"\t", KEY_TAB},        {"\x7f", KEY_BACKSPACE},
      {" ", KEY_SPACE},      {"\x1b[A", KEY_UP},    {"\x1b[B", KEY_DOWN},   {"\x1b[D", KEY_LEFT},
      {"\x1b[C", KEY_RIGHT}, {"\x1b[H", KEY_HOME},  {"\x1b[F", KEY_END},    {"\x1b[5~", KEY_PGUP},
      {"\x1b[6~", KEY_PGDN}, {"\x1b[2~", KEY_INS},  {"\x1b[3~", KEY_DEL},   {"\x1bOP", KEY_F1},
      {"\x1bOQ", KEY_F2},    {"\x1bOR", KEY_F3},    {"\x1bOS", KEY_F4},     {"\x1b[15~", KEY_F5},
      {"\x1b[17~", KEY_F6},  {"\x1b[18~", KEY_F7},  {"\x1b[19~", KEY_F8},   {"\x1b[20~", KEY_F9},
      {"\x1b[21~", KEY_F10},
  };
  for (const Case& c : cases) {
    const W got = words(c.bytes);
    ASSERT_EQ(got.size(), 1u) << c.bytes + 1;
    EXPECT_EQ(got[0], c.key) << c.bytes + 1;
  }
  for (int i = 0; i < 26; ++i) {
    InputDecoder d;
    d.feed(std::string{'\x1b', static_cast<char>('a' + i)}, 0);
    d.tick(1000);
    const auto events = drain(d);
    ASSERT_EQ(events.size(), 1u) << char('A' + i);
    EXPECT_TRUE(events[0].alt) << char('A' + i);
    EXPECT_EQ(events[0].word, ALT_LETTERS[i]) << char('A' + i);
  }
}

TEST(TermInput, LoneEscWaitsForTheTimeoutOnly) {
  InputDecoder d;
  d.feed("\x1b", 100);
  EXPECT_TRUE(drain(d).empty());
  EXPECT_EQ(d.timeout_ms(110), pc::term::ESC_TIMEOUT_MS - 10);
  d.tick(110);
  EXPECT_TRUE(drain(d).empty());
  d.tick(100 + pc::term::ESC_TIMEOUT_MS);
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].word, KEY_ESC);
  EXPECT_FALSE(events[0].alt);
  EXPECT_EQ(d.timeout_ms(200), -1);
}

TEST(TermInput, SequenceSplitAcrossReadsIsNotTakenForEsc) {
  InputDecoder d;
  d.feed("\x1b", 0);
  d.tick(10);
  d.feed("[", 12);
  d.tick(30);  // 18 ms after the last byte: still waiting
  d.feed("B", 33);
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].word, KEY_DOWN);
}

TEST(TermInput, WhatTheTimeoutSettles) {
  EXPECT_EQ(words("\x1b\x1b"), (W{KEY_ESC, KEY_ESC}));
  EXPECT_EQ(words("\x1b["), (W{KEY_ESC, key_word(0x1A, '[')}));       // Esc, then "[" typed
  EXPECT_EQ(words("\x1b[1;"), (W{pc::term::KEY_UNKNOWN}));  // cut short: swallowed whole
  EXPECT_EQ(words("\x1bO"), (W{ALT_O}));                // ESC O alone is Alt-O
  EXPECT_EQ(words("\x1b\r"), (W{KEY_ESC, KEY_ENTER}));
}

TEST(TermInput, UnknownSequenceIsOneKeyAndTheNextKeyFollows) {
  EXPECT_EQ(words("\x1b[99~a", false), (W{pc::term::KEY_UNKNOWN, key_word(0x1E, 'a')}));
  EXPECT_EQ(words("\x1b[1;5Xb", false), (W{pc::term::KEY_UNKNOWN, key_word(0x30, 'b')}));
  EXPECT_EQ(words("\x1bOzc", false), (W{pc::term::KEY_UNKNOWN, key_word(0x2E, 'c')}));
  // A control byte breaks a sequence off; it is read on its own.
  EXPECT_EQ(words("\x1b[12\r", false), (W{pc::term::KEY_UNKNOWN, KEY_ENTER}));
  // Answers to queries are not keys.
  EXPECT_EQ(words("\x1b[?1;2c", false), W{});
}

TEST(TermInput, AltWithLetterOrDigit) {
  InputDecoder d;
  d.feed("\x1bx\x1b" "A\x1b" "1\x1b" "0", 0);
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 4u);
  const uint16_t expected[] = {ALT_X, ALT_A, key_word(0x78), key_word(0x81)};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(events[i].word, expected[i]);
    EXPECT_TRUE(events[i].alt);
  }
}

TEST(TermInput, Utf8CharactersBecomeCodePage437) {
  EXPECT_EQ(words("\xc3\xa9", false), W{key_word(0x00, 0x82)});      // e acute
  EXPECT_EQ(words("\xe2\x95\x94", false), W{key_word(0x00, 0xC9)});  // box corner
  EXPECT_EQ(words("\xe2\x82\xac", false), W{KEY_TEXT});  // euro: not in the code page
  EXPECT_EQ(words("\xff", false), W{key_word(0x00, 0xFF)});          // not UTF-8: the byte as it is
  // A byte that is no UTF-8 is the eighth bit of Meta where it holds a letter or digit.
  // A broken sequence: Alt-C, then A.
  EXPECT_EQ(words("\xc3" "A", false), (W{ALT_C, key_word(0x1E, 'A')}));
  EXPECT_EQ(words("\xc3"), W{ALT_C});  // cut short, settled
  InputDecoder d;  // split across reads
  d.feed("\xc3", 0);
  EXPECT_TRUE(drain(d).empty());
  d.feed("\xbc", 3);
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].word, key_word(0x00, 0x81));  // u umlaut
}

TEST(TermInput, SgrMousePressDragRelease) {
  InputDecoder d;
  d.feed("\x1b[<0;10;5M\x1b[<32;11;6M\x1b[<0;11;6m\x1b[<2;80;25M\x1b[<64;3;3M\x1b[<35;4;4M", 0);
  const auto e = drain(d);
  ASSERT_EQ(e.size(), 5u);  // the wheel is no button
  struct Want {
    Action action;
    int button, col, line;
  } want[] = {{Action::PRESS, 0, 10, 5},
              {Action::MOTION, 0, 11, 6},
              {Action::RELEASE, 0, 11, 6},
              {Action::PRESS, 2, 80, 25},
              {Action::MOTION, -1, 4, 4}};
  for (std::size_t i = 0; i < e.size(); ++i) {
    EXPECT_EQ(e[i].kind, Kind::MOUSE);
    EXPECT_EQ(e[i].action, want[i].action) << i;
    EXPECT_EQ(e[i].button, want[i].button) << i;
    EXPECT_EQ(e[i].col, want[i].col) << i;
    EXPECT_EQ(e[i].line, want[i].line) << i;
  }
}

TEST(TermInput, X10MouseReportFromATerminalWithoutSgr) {
  InputDecoder d;
  d.feed("\x1b[M !%\x1b[M#!%", 0);  // left press at 1,5; release
  const auto e = drain(d);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].action, Action::PRESS);
  EXPECT_EQ(e[0].button, 0);
  EXPECT_EQ(e[0].col, 1);
  EXPECT_EQ(e[0].line, 5);
  EXPECT_EQ(e[1].action, Action::RELEASE);
}

TEST(TermInput, CursorReportOnlyWhenAskedFor) {
  InputDecoder d;
  d.expect_cursor_report(true);
  d.feed("a\x1b[12;40R\x1b[1;2R", 0);
  auto e = drain(d);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].word, key_word(0x1E, 'a'));  // typed ahead of the answer
  EXPECT_EQ(e[1].kind, Kind::CURSOR_REPORT);
  EXPECT_EQ(e[1].line, 12);
  EXPECT_EQ(e[1].col, 40);
  EXPECT_EQ(e[2].word, KEY_F3);  // after the answer, Shift-F3 is a key again
  // A late answer nobody waits for is dropped, not taken as a key.
  EXPECT_EQ(words("\x1b[7;3R", false), W{});
}

TEST(TermInput, OverLongOrMalformedSequenceIsDroppedUpToItsFinalByte) {
  const std::string digits(60, '2');
  const struct {
    const char* what;
    std::string bytes;
    W keys;
  } cases[] = {
      {"over-long CSI", "\x1b[" + digits + "~a", {pc::term::KEY_UNKNOWN, key_word(0x1E, 'a')}},
      {"over-long CSI, 52 bytes",
       "\x1b[" + digits.substr(0, 49) + "~2",
       {pc::term::KEY_UNKNOWN, key_word(0x03, '2')}},
      {"over-long SGR mouse report",
       "\x1b[<0;" + digits + ";5Mb",
       {pc::term::KEY_UNKNOWN, key_word(0x30, 'b')}},
      {"over-long SS3", "\x1bO" + digits + "Pc", {pc::term::KEY_UNKNOWN, key_word(0x2E, 'c')}},
      {"parameter after intermediate", "\x1b[1 2~d", {pc::term::KEY_UNKNOWN, key_word(0x20, 'd')}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(words(c.bytes, false), c.keys) << c.what << ", in one read";
    InputDecoder d;
    for (std::size_t k = 0; k < c.bytes.size(); ++k) d.feed(c.bytes.substr(k, 1), 0);
    W got;
    for (const InputEvent& e : drain(d)) got.push_back(e.word);
    EXPECT_EQ(got, c.keys) << c.what << ", byte by byte";
    EXPECT_FALSE(d.waiting()) << c.what;
  }
}

TEST(TermInput, AfterAPauseTheTailOfAnOverLongSequenceIsTypedAgain) {
  InputDecoder d;
  d.feed("\x1b[" + std::string(60, '1'), 0);
  d.feed("3", 1000);
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].word, pc::term::KEY_UNKNOWN);
  EXPECT_EQ(events[1].word, key_word(0x04, '3'));
}

// ESCDELAY and the line's speed set the longest gap between the bytes of one key; the gap
// after any byte of a sequence counts, not only the one after ESC.
TEST(TermInput, EscapeDelayBoundsEveryGapWithinAKey) {
  struct Case {
    const char* what;
    int delay;
    std::vector<std::pair<std::string, int64_t>> reads;  // bytes and their arrival
    W keys;
  } cases[] = {
      {"default: 30 ms after ESC is Esc", pc::term::ESC_TIMEOUT_MS,
       {{"\x1b", 0}, {"[B", 30}}, {KEY_ESC, key_word(0x1A, '['), key_word(0x30, 'B')}},
      {"ESCDELAY 100: 90 ms after ESC", 100, {{"\x1b", 0}, {"[B", 90}}, {KEY_DOWN}},
      {"ESCDELAY 100: 90 ms gaps after every byte", 100,
       {{"\x1b", 0}, {"[", 90}, {"2", 180}, {"~", 270}}, {KEY_INS}},
      {"ESCDELAY 100: 120 ms after the parameter", 100,
       {{"\x1b[", 0}, {"2", 50}, {"~", 170}}, {pc::term::KEY_UNKNOWN, key_word(0x29, '~')}},
      {"ESCDELAY 0: a whole key in one read", 0, {{"\x1b[A", 0}}, {KEY_UP}},
  };
  for (const Case& c : cases) {
    InputDecoder d;
    d.set_escape_delay(c.delay);
    W got;
    for (const auto& [bytes, at] : c.reads) {
      d.tick(at);  // the clock reached the byte's arrival before the byte was read
      d.feed(bytes, at);
    }
    d.tick(c.reads.back().second + c.delay);
    for (const InputEvent& e : drain(d)) got.push_back(e.word);
    EXPECT_EQ(got, c.keys) << c.what;
    EXPECT_FALSE(d.waiting()) << c.what;
  }
  InputDecoder d;
  d.set_escape_delay(100);
  d.feed("\x1b", 1000);
  EXPECT_EQ(d.timeout_ms(1040), 60);
  d.settle();  // the end of a run: what waits is settled at once
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].word, KEY_ESC);
}

TEST(TermInput, EscapeDelayFromEscdelayAndTheLineSpeed) {
  struct Case {
    const char* escdelay;
    speed_t speed;
    int delay;
  } cases[] = {
      {nullptr, B38400, pc::term::ESC_TIMEOUT_MS},  // a pseudo-terminal's usual speed
      {nullptr, B9600, pc::term::ESC_TIMEOUT_MS},   // five bytes in 6 ms: the default holds
      {"400", B38400, 400},
      {"0", B38400, 4},       // no shorter than the line can bring a key
      {"", B38400, pc::term::ESC_TIMEOUT_MS},
      {"abc", B38400, pc::term::ESC_TIMEOUT_MS},
      {"-5", B38400, pc::term::ESC_TIMEOUT_MS},
      {"999999999", B38400, 60000},
      {nullptr, B300, 334},   // 33 ms a byte: twice five bytes
      {nullptr, B1200, 84},
      {"10", B2400, 42},      // the line widens a short ESCDELAY
      {"500", B300, 500},     // and never shortens a long one
      {nullptr, B0, pc::term::ESC_TIMEOUT_MS},  // no speed (a hung-up line)
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::term::escape_delay_ms(c.escdelay, c.speed), c.delay)
        << (c.escdelay ? c.escdelay : "(unset)") << " at " << pc::term::baud_of(c.speed);
}

// Key strings from the terminal's description join the table, ahead of it; a control byte,
// a keypad digit and the mouse report's start stay as the table reads them.
TEST(TermInput, DescribedKeysJoinTheTable) {
  InputDecoder d;
  d.add_key("\x1b[50~", KEY_INS);  // Insert
  d.add_key("\x1b[H", KEY_END);    // a description that says Home's string is End
  d.add_key("\x1bOx", KEY_F10);    // vt100's kf10 is the keypad's 8
  d.add_key("\x1b[M", KEY_F1);    // an old console's F1 is the mouse report
  d.add_key("\x08", KEY_LEFT);      // a description whose Left is Ctrl-H
  d.add_key("\x1bZZ", KEY_F2);    // no CSI or SS3 shape at all
  struct Case {
    const char* bytes;
    W keys;
  } cases[] = {
      {"\x1b[50~", {KEY_INS}}, {"\x1b[50;5~", {KEY_INS}}, {"\x1b[H", {KEY_END}},
      {"\x1bOx", {key_word(0x48, '8')}},   {"\x1b[M !%", {}},       {"\x08", {KEY_BACKSPACE}},
      {"\x1bZZ", {KEY_F2}},   {"\x1b[2~", {KEY_INS}},
  };
  for (const Case& c : cases) {
    d.feed(c.bytes, 0);
    d.tick(1000);
    W got;
    for (const InputEvent& e : drain(d))
      if (e.kind == Kind::KEY) got.push_back(e.word);
    EXPECT_EQ(got, c.keys) << c.bytes + 1;
  }
  // Byte by byte, the start of a described string waits for the rest.
  d.feed("\x1bZ", 0);
  EXPECT_TRUE(drain(d).empty());
  d.feed("Z", 5);
  const auto events = drain(d);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].word, KEY_F2);
}

// A private entry compiled with tic, whose key strings are none of the built-in table's:
// the decoder reads them once they are taken from the entry.
TEST(TermInput, KeysFromAPrivateTerminfoEntry) {
  if (std::system("command -v tic >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tic";
  char dir[] = "/tmp/pelmora-terminfo-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string src = std::string(dir) + "/entry.src";
  {
    std::FILE* f = std::fopen(src.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("pelkeys|private keys,\n"
               "\tcup=\\E[%i%p1%d;%p2%dH, kich1=\\E[50~, kdch1=\\E[51~, kf1=\\E[61~,\n"
               "\tkcuu1=\\E[62~, kbs=^H, smkx=\\E[?1h\\E=, rmkx=\\E[?1l\\E>,\n",
               f);
    std::fclose(f);
  }
  const std::string tic = "tic -o " + std::string(dir) + " " + src + " 2>/dev/null";
  const bool compiled = std::system(tic.c_str()) == 0;
  const char* old = std::getenv("TERMINFO");
  const std::string saved = old == nullptr ? "" : old;
  setenv("TERMINFO", dir, 1);
  const pc::term::TerminfoKeys keys = pc::term::read_terminfo_keys("pelkeys");
  if (old == nullptr) unsetenv("TERMINFO");
  else setenv("TERMINFO", saved.c_str(), 1);
  std::filesystem::remove_all(dir);
  ASSERT_TRUE(compiled);

  EXPECT_EQ(keys.keypad_on, "\x1b[?1h\x1b=");
  EXPECT_EQ(keys.keypad_off, "\x1b[?1l\x1b>");
  InputDecoder d;
  for (const auto& k : keys.keys) d.add_key(k.bytes, k.word);
  d.feed("\x1b[50~\x1b[51~\x1b[61~\x1b[62~\x08", 0);
  W got;
  for (const InputEvent& e : drain(d)) got.push_back(e.word);
  EXPECT_EQ(got, (W{KEY_INS, KEY_DEL, KEY_F1, KEY_UP, KEY_BACKSPACE}));
}
