// What the terminal can do, and the character set it shows.
//
// The facts come from the terminal's own description in the system's terminfo database
// (read through ncurses' low-level terminfo calls). A terminal with no entry gets the
// guesses the kit made from its name alone. A few variables force a choice either way.
// Everything but read_terminfo() is pure, so the decisions are tested by tables.
#pragma once

#include <cstdint>
#include <string>

namespace pc::term {

// What a terminfo entry says; found is false when the database has no entry for the name.
struct TerminfoFacts {
  bool found = false;
  bool cursor_addressing = false;  // cup
  int colours = -1;                // colors; -1 when not given
  bool mouse = false;              // kmous: the terminal reports mouse buttons
  bool alt_screen = false;         // smcup
  bool erase_chars = false;        // ech: ESC [ n X
  bool back_colour_erase = false;  // bce: erased cells take the current background
  bool auto_margin = false;        // am: a character in the last column wraps the next one
  bool answers_position = false;   // u7: the cursor position query
  bool line_absolute = false;      // vpa: to a line, the column kept
  std::string acs_pairs;           // acsc
  std::string acs_on, acs_off;     // smacs, rmacs
  std::string acs_enable;          // enacs: makes the set reachable (once, at start)
  bool xterm_like = false;         // XT: knows xterm's private modes and sequences
  bool acs_not_in_utf8 = false;    // U8#1: the line-drawing set fails in UTF-8 mode
  std::string cursor_style;        // Ss: the cursor's shape is set with ESC [ n SP q
  std::string cursor_style_reset;  // Se: the terminal's default shape again
  bool direct_colour = false;      // RGB or Tc: ESC [ 38;2;R;G;B m sets any colour
};

// Reads the entry for term (nullptr or "" finds none). Not thread-safe (terminfo keeps one
// current terminal).
TerminfoFacts read_terminfo(const char* term);

// The variables that decide, as read from the environment (nullptr when not set).
struct Environment {
  const char* term = nullptr;         // TERM
  const char* no_color = nullptr;     // NO_COLOR: no colours
  const char* colorterm = nullptr;    // COLORTERM: colours whatever the entry says
  const char* palette = nullptr;      // PELMORA_PALETTE: pc or terminal
  const char* mouse = nullptr;        // PELMORA_MOUSE: 0 or 1
  const char* charset = nullptr;      // PELMORA_CHARSET: utf-8, latin1, latin9 or ascii
  const char* lc_all = nullptr;       // the locale: LC_ALL, else LC_CTYPE, else LANG
  const char* lc_ctype = nullptr;
  const char* lang = nullptr;
  const char* sty = nullptr;          // STY: set inside GNU screen
  const char* tmux = nullptr;         // TMUX: set inside tmux
  const char* locale_codeset = nullptr;  // the C library's codeset for the locale
};
Environment environment_now();

// The character sets the kit writes (and reads typed characters in).
enum class Charset : uint8_t {
  UTF8,
  LATIN1,  // ISO 8859-1
  LATIN9,  // ISO 8859-15
  ASCII,   // any other 8-bit codeset: ASCII, "?" for the rest
};

// The codeset the terminal shows: PELMORA_CHARSET when set, else the locale's codeset;
// no locale, C and POSIX stay on UTF-8 (a modern terminal with no locale set).
Charset charset_of(const Environment& env);
// Whether PELMORA_CHARSET or the locale names a codeset (no locale, C and POSIX do not).
bool codeset_named(const Environment& env);

// How the sixteen PC colours reach the terminal. The terminal's own palette (SGR 30-37,
// 90-97) is its theme's: some themes make the kit's blue on cyan unreadable. Where the
// terminal takes more colours the kit sends the PC's own colours (the CGA/VGA values).
enum class Palette : uint8_t {
  TERMINAL,  // SGR 30-37/90-97 and 40-47/100-107: the terminal's sixteen
  INDEXED,   // SGR 38;5;N and 48;5;N: the nearest of xterm's colours 16-255
  DIRECT,    // SGR 38;2;R;G;B and 48;2;R;G;B: the PC's values exactly
};

struct Capabilities {
  bool display = true;        // the cursor can be placed: else there is no full screen
  bool colour = true;         // eight colours or more
  bool mouse = false;         // xterm's mouse reporting
  bool alt_screen = true;     // a screen of its own that goes away at the end
  bool erase_chars = false;   // runs of blanks as ESC [ n X (erasing in the background)
  bool erase_plain = false;   // ESC [ n X at least erases to plain blanks (monochrome)
  bool auto_margin = false;   // the character after one in the last column starts the next line
  bool answers_position = true;  // answers ESC [ 6 n
  bool line_absolute = false;    // ESC [ n d moves to line n, the column kept
  bool gnu_screen = false;    // running inside GNU screen
  // SGR 90-97 and 100-107 give the bright colours. The Linux console takes 90-97 as bold
  // (which 30-37 never turn off again) and 100-107 as the plain background: there bright
  // is bold and the PC's blink bit is blink.
  bool bright_colours = true;
  bool xterm_modes = false;   // xterm's private modes (Meta and Alt send ESC)
  // The block cursor (ESC [ 2 SP q) is known, and what gives the terminal's own shape back.
  bool cursor_style = false;
  std::string cursor_style_reset;
  Palette palette = Palette::TERMINAL;
  bool palette_unknown = false;  // PELMORA_PALETTE named no palette (and is ignored)
  Charset charset = Charset::UTF8;
  // Line drawing in an 8-bit codeset (and in ASCII where no codeset is named): the terminal's alternate character set, entered and
  // left with these strings; acs_pairs maps the vt100 names to the terminal's own bytes.
  std::string acs_on, acs_off, acs_pairs, acs_enable;
};

// The decision: the entry's facts (or the name's guesses when there is none) with what
// the variables force.
Capabilities decide(const TerminfoFacts& facts, const Environment& env);

// The facts the kit guesses from a terminal's name when terminfo has no entry.
TerminfoFacts guess_from_name(const char* term);

}  // namespace pc::term
