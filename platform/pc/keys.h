// The key word, the one form a key has from the terminal's decoder and the headless key
// script through the keyboard buffer to the programs: the scan code in the low byte, the
// character in the high byte (0 for a function, cursor or Alt key), as read_key gives it.
// Adding a key is its word and name here and a row in the decoder's table.
//
// A typed character is told by key_char (Enter and Esc too: a terminal sends them as
// characters); a function or cursor key, whose character is 0, by the whole word; an Alt
// letter by its scan code, with alt_key_down() true.
//
// Layer-neutral: the platform builds the words, the screen library hands them on
// (screen/keys.h is the programs' way in).
#pragma once

#include <cstdint>

constexpr uint16_t key_word(uint8_t scan, uint8_t ch = 0) {
  return static_cast<uint16_t>(ch << 8 | scan);
}
constexpr uint8_t key_scan(uint16_t key) { return static_cast<uint8_t>(key & 0xFF); }
constexpr uint8_t key_char(uint16_t key) { return static_cast<uint8_t>(key >> 8); }

// No key: a word no key gives.
constexpr uint16_t KEY_NONE = 0;

constexpr uint16_t KEY_ESC = key_word(0x01, 0x1B);
constexpr uint16_t KEY_BACKSPACE = key_word(0x0E, 0x08);
constexpr uint16_t KEY_TAB = key_word(0x0F, 0x09);
constexpr uint16_t KEY_ENTER = key_word(0x1C, 0x0D);
constexpr uint16_t KEY_SPACE = key_word(0x39, ' ');

constexpr uint16_t KEY_F1 = key_word(0x3B);
constexpr uint16_t KEY_F2 = key_word(0x3C);
constexpr uint16_t KEY_F3 = key_word(0x3D);
constexpr uint16_t KEY_F4 = key_word(0x3E);
constexpr uint16_t KEY_F5 = key_word(0x3F);
constexpr uint16_t KEY_F6 = key_word(0x40);
constexpr uint16_t KEY_F7 = key_word(0x41);
constexpr uint16_t KEY_F8 = key_word(0x42);
constexpr uint16_t KEY_F9 = key_word(0x43);
constexpr uint16_t KEY_F10 = key_word(0x44);
// The enhanced keyboard's keys: no program names them, so they reach it as keys without
// meaning.
constexpr uint16_t KEY_F11 = key_word(0x85);
constexpr uint16_t KEY_F12 = key_word(0x86);
constexpr uint16_t KEY_SHIFT_TAB = key_word(0x0F);

constexpr uint16_t KEY_HOME = key_word(0x47);
constexpr uint16_t KEY_UP = key_word(0x48);
constexpr uint16_t KEY_PGUP = key_word(0x49);
constexpr uint16_t KEY_LEFT = key_word(0x4B);
constexpr uint16_t KEY_RIGHT = key_word(0x4D);
constexpr uint16_t KEY_END = key_word(0x4F);
constexpr uint16_t KEY_DOWN = key_word(0x50);
constexpr uint16_t KEY_PGDN = key_word(0x51);
constexpr uint16_t KEY_INS = key_word(0x52);
constexpr uint16_t KEY_DEL = key_word(0x53);
// A typed character code page 437 lacks (Ж, 日, an emoji, a combining mark): no PC key
// gives it, so a program that reads no text passes over it; the line editor and the hot
// keys take the character from key_text().
constexpr uint16_t KEY_TEXT = key_word(0xFE);

// The names of the keys, as the headless key script spells them (Alt with a letter is
// "Alt-" and the letter).
struct KeyName {
  const char* name;
  uint16_t word;
};
constexpr KeyName KEY_NAMES[] = {
    {"Enter", KEY_ENTER}, {"Esc", KEY_ESC},   {"Tab", KEY_TAB},   {"Backspace", KEY_BACKSPACE},
    {"Space", KEY_SPACE}, {"Up", KEY_UP},     {"Down", KEY_DOWN}, {"Left", KEY_LEFT},
    {"Right", KEY_RIGHT}, {"Home", KEY_HOME}, {"End", KEY_END},   {"PgUp", KEY_PGUP},
    {"PgDn", KEY_PGDN},   {"Ins", KEY_INS},   {"Del", KEY_DEL},   {"F1", KEY_F1},
    {"F2", KEY_F2},       {"F3", KEY_F3},     {"F4", KEY_F4},     {"F5", KEY_F5},
    {"F6", KEY_F6},       {"F7", KEY_F7},     {"F8", KEY_F8},     {"F9", KEY_F9},
    {"F10", KEY_F10},
};

// Alt with a letter: the letter key's scan code, no character.
constexpr uint16_t ALT_A = key_word(0x1E), ALT_B = key_word(0x30), ALT_C = key_word(0x2E),
                   ALT_D = key_word(0x20), ALT_E = key_word(0x12), ALT_F = key_word(0x21),
                   ALT_G = key_word(0x22), ALT_H = key_word(0x23), ALT_I = key_word(0x17),
                   ALT_J = key_word(0x24), ALT_K = key_word(0x25), ALT_L = key_word(0x26),
                   ALT_M = key_word(0x32), ALT_N = key_word(0x31), ALT_O = key_word(0x18),
                   ALT_P = key_word(0x19), ALT_Q = key_word(0x10), ALT_R = key_word(0x13),
                   ALT_S = key_word(0x1F), ALT_T = key_word(0x14), ALT_U = key_word(0x16),
                   ALT_V = key_word(0x2F), ALT_W = key_word(0x11), ALT_X = key_word(0x2D),
                   ALT_Y = key_word(0x15), ALT_Z = key_word(0x2C);
// The same in letter order, for a program that maps Alt letters by table.
constexpr uint16_t ALT_LETTERS[26] = {ALT_A, ALT_B, ALT_C, ALT_D, ALT_E, ALT_F, ALT_G,
                                      ALT_H, ALT_I, ALT_J, ALT_K, ALT_L, ALT_M, ALT_N,
                                      ALT_O, ALT_P, ALT_Q, ALT_R, ALT_S, ALT_T, ALT_U,
                                      ALT_V, ALT_W, ALT_X, ALT_Y, ALT_Z};

