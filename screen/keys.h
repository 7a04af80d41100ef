// The keys the programs name: the key word and its names (platform/pc/keys.h), and what a
// program that reads no typed text makes of Meta sent as the eighth bit.
#pragma once

#include "platform/pc/keys.h"

// Alt with a letter from a terminal that sends Meta as the eighth bit (xterm's default, also
// behind tmux or GNU screen): the letter with bit 7 set, a Latin-1 character that code page
// 437 often has ("è" for Alt-H, "á" for Alt-A; the decoder already takes the ones it lacks
// as Alt). The Alt key's word for a key whose character is one of these, KEY_NONE for any
// other. For input where no typed text is meant.
constexpr uint16_t eight_bit_meta_alt(uint16_t key) {
  // Code page 437's characters from 0x80 up, each as the letter whose Meta form it is
  // ("." for none): 0x80 is "Ç", Meta with "G"; 0x8A is "è", Meta with "h".
  constexpr const char* kLetters =
      "G.ibd.egjkhonlDE"  // 0x80-0x8F
      "IfFtvr.y.V......"  // 0x90-0x9F
      "amszqQ.........."  // 0xA0-0xAF
      "................"  // 0xB0-0xBF
      "................"  // 0xC0-0xCF
      "................"  // 0xD0-0xDF
      "................"  // 0xE0-0xEF
      "......w.........";  // 0xF0-0xFF: 0xF6 is "÷", Meta with "w"
  const uint8_t ch = key_char(key);
  if (ch < 0x80) return KEY_NONE;
  const char letter = kLetters[ch - 0x80];
  if (letter == '.') return KEY_NONE;
  return ALT_LETTERS[letter >= 'a' ? letter - 'a' : letter - 'A'];
}
