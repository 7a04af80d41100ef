// What the terminal's description and line settings say about its keys: the strings its
// keys send (terminfo's key capabilities), the keypad-transmit mode that makes them send
// those strings, and how long the bytes of one key may take to arrive.
#pragma once

#ifndef PELMORA_PLATFORM_INSIDE
#error "platform/ lies below the screen library: include screen/ headers (platform tests link pc_platform)"
#endif

#include <termios.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::term {

// A key capability of terminfo and the key word it gives.
struct KeyCapability {
  const char* name;
  uint16_t word;
};
// The capabilities read, for the tests.
const KeyCapability* key_capabilities(std::size_t& count);

struct TerminfoKeys {
  struct Key {
    std::string bytes;
    uint16_t word;
  };
  std::vector<Key> keys;
  // smkx and rmkx: keypad-transmit mode on and off. Many terminals send the strings their
  // description gives only in that mode (st sends ESC [ 4 h for Insert without it).
  std::string keypad_on, keypad_off;
};

// Reads the key strings of the entry for term (none for nullptr, "" or no entry). Not
// thread-safe (terminfo keeps one current terminal).
TerminfoKeys read_terminfo_keys(const char* term);

// The escape delay: ESCDELAY (milliseconds, as ncurses reads it; nullptr or not a number
// leaves the default), widened on a slow line to at least twice the time a five-byte key
// takes at the line's output speed (ospeed as cfgetospeed gives it).
int escape_delay_ms(const char* escdelay, speed_t ospeed);
// The bits per second of a termios speed; 0 for B0 or an unknown value.
long baud_of(speed_t speed);

}  // namespace pc::term
