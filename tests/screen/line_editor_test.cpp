// The line editor on the display model: keys in; buffer, index, field cells and the
// result key out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "platform/text/text.h"
#include "screen/keys.h"
#include "screen/line_editor.h"
#include "screen/line_editor_detail.h"
#include "screen/screen.h"
#include "test_screen.h"

namespace {

constexpr uint16_t KEY_A = key_word(0x1E, 'a');
// The field's attribute while the edit runs, and the one edit_line leaves on it afterwards.
constexpr uint8_t EDITING = 0x30, DONE = 0x70;

uint8_t ch_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].ch; }
uint8_t attr_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].attr; }

// A key as the editor sees it: a character, or an extended key's scan code.
struct Key {
  // The two kinds of code overlap, so extended must go with it: 0x4B is the character K, but also
  // the scan code of Left.
  int code;
  bool extended;
};
// The cast keeps the upper half positive. Where char is signed, '\x82' would otherwise arrive as
// -126 instead of 130.
Key ch(char c) { return {static_cast<unsigned char>(c), false}; }
Key ext(uint16_t key) { return {key_scan(key), true}; }
// Backspace is the odd one out: it reaches the editor as a character, not as an extended key.
const Key LEFT = ext(KEY_LEFT), RIGHT = ext(KEY_RIGHT), HOME = ext(KEY_HOME), END = ext(KEY_END),
          INS = ext(KEY_INS), DEL = ext(KEY_DEL), PGUP = ext(KEY_PGUP),
          BACKSPACE{key_char(KEY_BACKSPACE), false};

void push(uint16_t key) { pc::push_key(key); }

std::vector<Key> text(const std::string& s) {
  std::vector<Key> keys;
  for (char c : s) keys.push_back(ch(c));
  return keys;
}
std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The machine is shared by the tests, so keys left by one would be read by the next;
// NoFieldNoEdit, for one, ends with a key still waiting.
class LineEditorTest : public ::testing::Test {
 protected:
  TestScreen screen;
  void SetUp() override {
    set_video_mode(3);
    pc::machine().keys.clear();
  }
};

// The length of initial is also the width of the field, so its trailing blanks matter. Buffer and
// index are the state after the last key.
struct Case {
  const char* what;
  std::string initial;
  std::vector<Key> keys;
  std::string buffer;
  int index;
  bool numbers_only = false;
  bool ends = false;  // the last key ends the edit
};

TEST_F(LineEditorTest, KeysOnTheField) {
  // In the first row the index stops at 4, so e, f and g land on the last cell in turn and "abcdg"
  // remains. In the numbers-only row a and x are dropped, and the four accepted characters leave
  // the index at 4.
  const Case cases[] = {
      {"overtype fills, then replaces the last", "     ", text("abcdefg"), "abcdg", 4},
      {"insert pushes the rest right", "abc  ", {RIGHT, INS, ch('X')}, "aXbc ", 2},
      {"insert in a full field loses the last", "abcde", {INS, ch('X')}, "Xabcd", 1},
      {"insert at the last position replaces", "abcde", {END, INS, ch('X')}, "abcdX", 4},
      {"Ins twice is overtype again", "abcde", {INS, INS, ch('X')}, "Xbcde", 1},
      {"Backspace at 0 does nothing", "abcde", {BACKSPACE}, "abcde", 0},
      {"Left at 0 does nothing", "abcde", {LEFT}, "abcde", 0},
      {"Right stops at the last", "abcde", {RIGHT, RIGHT, RIGHT, RIGHT, RIGHT, RIGHT}, "abcde", 4},
      {"Del at 1", "abcde", {RIGHT, DEL}, "acde ", 1},
      {"Del at the last", "abcde", {END, DEL}, "abcd ", 4},
      {"Backspace deletes before", "abcde", {RIGHT, RIGHT, RIGHT, BACKSPACE}, "abde ", 2},
      {"End after the text", "ab   ", {END}, "ab   ", 2},
      {"End in a full field", "abcde", {END}, "abcde", 4},
      {"End on blanks", "     ", {RIGHT, RIGHT, END}, "     ", 0},
      {"End with text at 0 only", "a    ", {END}, "a    ", 1},
      {"End past inner blanks", "a b  ", {END}, "a b  ", 3},
      {"End in a one-cell field", "x", {END}, "x", 0},
      {"Home", "abcde", {END, HOME}, "abcde", 0},
      {"cursor keys never change the text", "abc  ", {END, LEFT, HOME, RIGHT}, "abc  ", 1},
      {"control codes ignored", "     ", {ch('\t'), ch('\x7f'), ch('\x01'), ch('a')}, "a    ", 1},
      {"code page 437's upper half typed", "     ", {ch('\x82'), ch('\x9a')}, "\x82\x9a   ", 2},
      {"numbers only", "     ", text("a-5x.+"), "-5.+ ", 4, true},
      {"other extended keys do nothing", "ab   ", {PGUP, ch('c')}, "cb   ", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The extra character is a guard just past the field, checked after the keys.
    std::string buffer = c.initial + '#';
    const int width = static_cast<int>(c.initial.size());
    EditField f;
    // The field works on the caller's buffer: the calls below pass only f, yet the text in buffer
    // changes. The buffer must therefore outlive f.
    start_edit(f, buffer.data(), width, 10, 4, 0);
    uint16_t result = 0;
    bool ended = false;
    // Keys go straight to the editor here, without the keyboard queue, so one step of the edit is
    // tested at a time.
    for (const Key& k : c.keys) ended = apply_edit_key(f, k.code, k.extended, c.numbers_only, result);
    EXPECT_EQ(ended, c.ends);
    EXPECT_EQ(buffer.substr(0, static_cast<std::size_t>(width)), c.buffer);
    EXPECT_EQ(buffer[static_cast<std::size_t>(width)], '#');  // nothing written past the field
    EXPECT_EQ(f.index, c.index);
    for (int i = 0; i < width; ++i) {
      EXPECT_EQ(ch_at(10 + i, 4), static_cast<uint8_t>(c.buffer[static_cast<std::size_t>(i)])) << i;
      EXPECT_EQ(attr_at(10 + i, 4), EDITING) << i;
    }
    // Columns 9 and 10 + width are the neighbours of the field and must stay blank.
    EXPECT_EQ(ch_at(9, 4), ' ');
    EXPECT_EQ(ch_at(10 + width, 4), ' ');
  }
}

TEST_F(LineEditorTest, HiddenFieldShowsOnlyBlanks) {
  std::string buffer(6, ' ');
  EditField f;
  start_edit(f, buffer.data(), 5, 10, 4, 0xFF);
  uint16_t result = 0;
  // "secret" ends as "secrt" in five cells. Home and Del leave "ecrt ", and the inserted Z gives
  // "Zecrt". End goes to 4, Backspace removes the r, Left goes to 2, and q is inserted there
  // because insert is still on: "Zeqct".
  const std::vector<Key> keys =
      text("secret") + std::vector<Key>{HOME, DEL, INS, ch('Z'), END, BACKSPACE, LEFT, ch('q')};
  for (const Key& k : keys) {
    apply_edit_key(f, k.code, k.extended, false, result);
    for (int i = 0; i < 5; ++i) {
      const uint8_t cell = ch_at(10 + i, 4);
      // Checked after each key, so a character shown even briefly would be caught. During the edit
      // a cell may hold the mask itself; after end_edit only blanks may remain.
      EXPECT_TRUE(cell == ' ' || cell == 0xFF) << "cell " << i << " shows " << int(cell);
    }
  }
  EXPECT_EQ(buffer.substr(0, 5), "Zeqct");
  end_edit(f);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(ch_at(10 + i, 4), ' ');
}

// The whole edit through the keyboard: what ends it, what the result key holds, the
// closing 0 and the end colours.
TEST_F(LineEditorTest, WhatEndsTheEditAndTheResultKey) {
  // The result takes the scan code of an extended key even when that key does not end the edit:
  // Left and then Enter gives 0x4B. Enter writes nothing, so without an extended key the caller's
  // value survives. Esc gives its character, 27.
  struct End {
    std::vector<uint16_t> keys;
    uint16_t result;
  } ends[] = {
      {{KEY_A, KEY_ENTER}, 0x1234},  // the caller's value stays
      {{KEY_LEFT, KEY_ENTER}, 0x4B},
      {{KEY_A, KEY_ESC}, 27},
      {{KEY_F10}, 0x44}, {{KEY_UP}, 0x48}, {{KEY_DOWN}, 0x50},
  };
  for (const End& e : ends) {
    for (uint16_t k : e.keys) push(k);
    // The buffer needs one byte more than the width, since the closing 0 goes to buffer[width],
    // here over the '#'.
    char buffer[5] = {'a', 'b', 'c', ' ', '#'};
    uint16_t result = 0x1234;
    edit_line(buffer, 4, 3, 2, result, false, 0);
    EXPECT_EQ(result, e.result) << std::hex << e.keys.back();
    EXPECT_EQ(buffer[4], '\0');
    EXPECT_TRUE(pc::machine().keys.empty());
    for (int i = 0; i < 4; ++i) EXPECT_EQ(attr_at(3 + i, 2), DONE);
    // Column 7 is the first cell after the field and keeps the colour it had.
    EXPECT_EQ(attr_at(7, 2), 0x07);
  }
}

// Typing any script through the keyboard: what the editor hands back is the text as
// typed, byte for byte; a wide character takes two positions and is refused where it
// does not fit; marks, joiners and selectors join the character before them.
TEST_F(LineEditorTest, EveryPrintableCharacterIsTypedAndComesBackAsTyped) {
  // The width counts cells, and typed is the expected text padded with blanks to that width. "日本語"
  // in 5 cells keeps two characters on 4 cells; the third needs 2 with 1 left, so it is refused
  // and a blank fills the end.
  struct Typing {
    const char* what;
    std::vector<std::string> keys;  // text typed, or a key's name
    int width;
    std::string typed;
  } cases[] = {
      {"polish", {"Zażółć gęślą"}, 13, "Zażółć gęślą "},
      {"russian", {"Привет, мир"}, 11, "Привет, мир"},
      {"greek", {"Καλημέρα"}, 8, "Καλημέρα"},
      {"wide, the one that does not fit refused", {"日本語"}, 5, "日本 "},
      {"e and a combining acute are one position", {"e\xcc\x81x"}, 3, "e\xcc\x81x "},
      {"an emoji made wide by its selector", {"❤\xef\xb8\x8f" "a"}, 4, "❤\xef\xb8\x8f" "a "},
      {"a joined sequence", {"👨\u200d👩\u200d👧!"}, 4, "👨\u200d👩\u200d👧! "},
      {"a lone mark at the start stands alone", {"\xcc\x81" "a"}, 3, "\xcc\x81" "a "},
      {"an invisible mark at the start is refused", {"\u200f" "a\u200f"}, 2, "a\u200f "},
      {"backspace takes a wide character whole", {"a日b", "Left", "Backspace"}, 5, "ab   "},
      {"a character over a wide one blanks its right half", {"日本", "Home", "Right", "x"}, 4, "日x "},
      {"insert pushes a cut wide character off", {"ab日", "Home", "Ins", "語"}, 5, "語ab "},
      {"del on a wide character", {"日本", "Home", "Del"}, 4, "本  "},
  };
  for (const Typing& t : cases) {
    SCOPED_TRACE(t.what);
    // SetUp runs once for the whole test, so each case clears the screen and the queue itself.
    set_video_mode(3);
    pc::machine().keys.clear();
    for (const std::string& k : t.keys) {
      bool named = false;
      // An entry that equals a key's name is pushed as that key; anything else is typed as text,
      // one code point at a time.
      for (const auto& name : KEY_NAMES)
        if (k == name.name) push(name.word), named = true;
      if (named) continue;
      for (std::size_t i = 0; i < k.size();) {
        char32_t cp = 0;
        // The return value is the number of bytes read, which moves i to the next character.
        i += pc::text::decode_utf8(k, i, cp);
        pc::push_typed(cp);
      }
    }
    push(KEY_ENTER);
    std::string buffer(static_cast<std::size_t>(t.width) + 1, ' ');
    std::string typed;
    uint16_t result = 0;
    // The text comes back through the last argument, because the buffer has one byte per cell and
    // cannot hold characters outside code page 437.
    edit_line(buffer.data(), t.width, 5, 3, result, false, 0, &typed);
    EXPECT_EQ(typed, t.typed);
    EXPECT_TRUE(pc::machine().keys.empty());
    EXPECT_EQ(ch_at(5 + t.width, 3), ' ');  // nothing past the field
  }
}

TEST_F(LineEditorTest, WideCharactersShowOnTheirTwoCellsAndHiddenOnesNot) {
  for (uint8_t mask : {uint8_t{0}, uint8_t{0xFF}}) {
    set_video_mode(3);
    pc::push_typed(U'日');
    pc::push_typed(U'ж');
    std::string buffer(4, ' ');
    std::string typed;
    uint16_t result = 0;
    EditField f;
    start_edit(f, buffer.data(), 3, 10, 4, mask);
    // The editor is handed only the scan code of KEY_TEXT, not the character, so each character
    // has to be read from the keyboard right before the call that applies it.
    pc::bios_read_key();
    apply_edit_key(f, key_scan(KEY_TEXT), true, false, result);
    pc::bios_read_key();
    apply_edit_key(f, key_scan(KEY_TEXT), true, false, result);
    EXPECT_EQ(f.text(), "日ж");
    // Neither character has a code in code page 437: the wide one leaves a '?' on each of its two
    // positions, the narrow one a single '?'.
    EXPECT_EQ(buffer.substr(0, 3), "???");
    const auto& cells = pc::machine().cells;
    const auto cell = [&](int col) { return cells[static_cast<std::size_t>(3 * 80 + col - 1)]; };
    if (mask == 0) {
      EXPECT_TRUE(pc::wide_whole(cell(10), cell(11)));
      EXPECT_EQ(pc::cluster_text(pc::cluster_number(cell(12))), "ж");
    } else {
      // A text of 0 means the cell refers to no cluster, so the hidden characters cannot be found
      // through the cells either.
      for (int col = 10; col <= 12; ++col) EXPECT_EQ(cell(col).text, 0) << col;
    }
  }
}

TEST_F(LineEditorTest, InsSetsTheCursorShapes) {
  pc::bios_set_cursor_shape(0x2000);
  char buffer[4] = "   ";
  uint16_t result = 0;
  push(KEY_INS);
  push(KEY_ENTER);
  edit_line(buffer, 3, 1, 1, result, false, 0);
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0106);  // left as Ins set it
  // Each edit starts in overtype. Had insert been carried over from the edit above, two presses
  // would end on 0x0106 again.
  push(KEY_INS);
  push(KEY_INS);
  push(KEY_ENTER);
  edit_line(buffer, 3, 1, 1, result, false, 0);
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0607);
}

// A width of 0 still gets its closing 0 at the start of the buffer, while a negative width writes
// nothing at all. In both cases the result keeps the caller's value.
TEST_F(LineEditorTest, NoFieldNoEdit) {
  char buffer[2] = {'x', 'y'};
  uint16_t result = 7;
  // Waits in the queue so that an edit which reads the keyboard would be noticed by the size check
  // at the end.
  push(KEY_A);
  edit_line(buffer, 0, 1, 1, result, false, 0);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(buffer[1], 'y');
  edit_line(buffer + 1, -3, 1, 1, result, false, 0);
  EXPECT_EQ(buffer[1], 'y');
  EXPECT_EQ(result, 7);
  EXPECT_EQ(pc::machine().keys.size(), 1u);  // no key was read
}

}  // namespace
