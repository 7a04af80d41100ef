// The terminal's capabilities: terminfo's facts, the name's guesses, what the variables
// force, and the codeset.
#include <gtest/gtest.h>

#include "platform/terminal/caps.h"
#include <string>
#include <tuple>

using pc::term::Capabilities;
using pc::term::Charset;
using pc::term::Environment;
using pc::term::TerminfoFacts;

namespace {

Environment env_for(const char* term) {
  Environment e;
  e.term = term;
  return e;
}

// What a decision says of the terminal, but the line-drawing set's own bytes.
auto facts(const Capabilities& c) {
  return std::tuple(c.display, c.colour, c.mouse, c.alt_screen, c.erase_chars, c.erase_plain,
                    c.auto_margin, c.answers_position, c.line_absolute, c.xterm_modes,
                    c.cursor_style, c.cursor_style_reset, static_cast<int>(c.charset));
}

Capabilities from_database(const char* term) {
  return pc::term::decide(pc::term::read_terminfo(term), env_for(term));
}

}  // namespace

// Entries every Debian system has (ncurses-base): what each says decides.
TEST(TermCaps, FactsFromTheTerminfoEntry) {
  struct Case {
    const char* term;
    bool display, colour, mouse, alt_screen, erase, answers;
  } cases[] = {
      {"xterm-256color", true, true, true, true, true, true},
      {"screen", true, true, true, true, false, true},  // no bce: no erasing in colour
      // No alternate screen; kmous in the entry, but the console reports no mouse itself.
      {"linux", true, true, false, false, true, true},
      {"vt100", true, false, false, false, false, true},
      {"dumb", false, false, false, false, false, false},  // cannot place its cursor
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(pc::term::read_terminfo(c.term).found) << c.term;
    const Capabilities caps = from_database(c.term);
    EXPECT_EQ(caps.display, c.display) << c.term;
    EXPECT_EQ(caps.colour, c.colour) << c.term;
    EXPECT_EQ(caps.mouse, c.mouse) << c.term;
    EXPECT_EQ(caps.alt_screen, c.alt_screen) << c.term;
    EXPECT_EQ(caps.erase_chars, c.erase) << c.term;
    EXPECT_EQ(caps.answers_position, c.answers) << c.term;
  }
  EXPECT_EQ(from_database("screen").acs_on, "\x0e");  // SO, the set made reachable by enacs
  EXPECT_FALSE(from_database("screen").acs_enable.empty());
}

// No entry: the guesses the kit made from the name before it read terminfo.
TEST(TermCaps, GuessesFromTheNameWithoutAnEntry) {
  struct Case {
    const char* term;
    bool display, colour, mouse, alt_screen;
  } cases[] = {
      {"xterm-nosuchvariant", true, true, true, true},
      {"mlterm", true, true, true, true},
      {"st", true, true, true, true},
      {"vt220-nosuch", true, false, false, false},  // a DEC terminal has no alternate screen
      {"foo-mono", true, false, false, true},
      {"linux-nosuch", true, true, false, false},
      {"dumb", false, false, false, false},
      {"", true, false, false, true},
      {nullptr, true, false, false, true},
  };
  for (const Case& c : cases) {
    const char* name = c.term == nullptr ? "(unset)" : c.term;
    const Capabilities caps = pc::term::decide(TerminfoFacts{}, env_for(c.term));
    EXPECT_EQ(caps.display, c.display) << name;
    EXPECT_EQ(caps.colour, c.colour) << name;
    EXPECT_EQ(caps.mouse, c.mouse) << name;
    EXPECT_EQ(caps.alt_screen, c.alt_screen) << name;
  }
  EXPECT_FALSE(pc::term::read_terminfo("xterm-nosuchvariant").found);
  EXPECT_FALSE(pc::term::read_terminfo("").found);
}

// Without a terminfo database the terminals best known by name get what their entries
// (ncurses-base, on every Debian system) say: a VT100 is sent no alternate-screen switch,
// a VT220 erases characters, the console and ANSI terminals switch no screen either.
TEST(TermCaps, GuessesAreWhatTheTerminalHas) {
  for (const char* term : {"vt100", "vt102", "vt220", "linux", "xterm", "screen", "tmux", "ansi"}) {
    SCOPED_TRACE(term);
    const TerminfoFacts entry = pc::term::read_terminfo(term);
    ASSERT_TRUE(entry.found);
    const Capabilities known = pc::term::decide(entry, env_for(term));
    const Capabilities guessed = pc::term::decide(TerminfoFacts{}, env_for(term));
    EXPECT_EQ(facts(guessed), facts(known));
    EXPECT_EQ(guessed.acs_pairs.empty(), known.acs_pairs.empty());
  }
  // An ANSI terminal's line drawing is the PC's characters, not the vt100's.
  EXPECT_EQ(pc::term::guess_from_name("ansi").acs_pairs, pc::term::read_terminfo("ansi").acs_pairs);
}

// NO_COLOR, COLORTERM and PELMORA_MOUSE win over the entry; GNU screen is known by STY.
TEST(TermCaps, VariablesForceTheChoice) {
  TerminfoFacts colour_mouse;
  colour_mouse.found = colour_mouse.cursor_addressing = colour_mouse.mouse = true;
  colour_mouse.colours = 8;
  TerminfoFacts plain;
  plain.found = plain.cursor_addressing = true;
  plain.colours = 2;
  struct Case {
    const TerminfoFacts* facts;
    const char *no_color, *colorterm, *mouse;
    bool colour, has_mouse;
  } cases[] = {
      {&colour_mouse, nullptr, nullptr, nullptr, true, true},
      {&colour_mouse, "1", nullptr, "0", false, false},
      {&colour_mouse, "", nullptr, "", true, true},  // empty is unset
      {&colour_mouse, "1", "truecolor", nullptr, false, true},  // NO_COLOR first
      {&plain, nullptr, "truecolor", "1", true, true},
      {&plain, nullptr, nullptr, "yes", false, false},  // only 0 and 1 force
  };
  for (const Case& c : cases) {
    Environment e = env_for("x");
    e.no_color = c.no_color;
    e.colorterm = c.colorterm;
    e.mouse = c.mouse;
    const Capabilities caps = pc::term::decide(*c.facts, e);
    EXPECT_EQ(caps.colour, c.colour);
    EXPECT_EQ(caps.mouse, c.has_mouse);
  }
  // GNU screen: no mouse unless forced, or it holds Esc back.
  Environment in_screen = env_for("screen");
  EXPECT_FALSE(pc::term::decide(colour_mouse, in_screen).gnu_screen);
  EXPECT_TRUE(pc::term::decide(colour_mouse, in_screen).mouse);
  in_screen.sty = "1234.pts-0.host";
  EXPECT_TRUE(pc::term::decide(colour_mouse, in_screen).gnu_screen);
  EXPECT_FALSE(pc::term::decide(colour_mouse, in_screen).mouse);
  in_screen.mouse = "1";
  EXPECT_TRUE(pc::term::decide(colour_mouse, in_screen).mouse);
}

TEST(TermCaps, CodesetFromTheLocaleOrPelmoraCharset) {
  struct Case {
    const char *forced, *lc_all, *lc_ctype, *lang, *codeset;
    Charset set;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, nullptr, Charset::UTF8},  // no locale at all
      {nullptr, nullptr, nullptr, "C", nullptr, Charset::UTF8},
      {nullptr, "POSIX", nullptr, "de_DE.ISO-8859-1", nullptr, Charset::UTF8},
      {nullptr, nullptr, nullptr, "C.UTF-8", nullptr, Charset::UTF8},
      {nullptr, nullptr, nullptr, "en_US.UTF-8", nullptr, Charset::UTF8},
      {nullptr, nullptr, nullptr, "de_DE.utf8", nullptr, Charset::UTF8},
      {nullptr, nullptr, nullptr, "de_DE.ISO-8859-1", nullptr, Charset::LATIN1},
      {nullptr, nullptr, "fr_FR.iso885915@euro", "en_US.UTF-8", nullptr, Charset::LATIN9},
      {nullptr, "", "fr_FR.ISO-8859-1", "en_US.UTF-8", nullptr, Charset::LATIN1},
      {nullptr, nullptr, nullptr, "ru_RU.KOI8-R", nullptr, Charset::ASCII},
      {nullptr, nullptr, nullptr, "de_DE", "ISO-8859-1", Charset::LATIN1},  // the library's
      {nullptr, nullptr, nullptr, "xx_YY", nullptr, Charset::UTF8},  // a locale not there
      {"latin1", nullptr, nullptr, "en_US.UTF-8", nullptr, Charset::LATIN1},
      {"UTF-8", nullptr, nullptr, "de_DE.ISO-8859-1", nullptr, Charset::UTF8},
      {"ascii", nullptr, nullptr, nullptr, nullptr, Charset::ASCII},
      {"iso-8859-15", nullptr, nullptr, nullptr, nullptr, Charset::LATIN9},
  };
  for (const Case& c : cases) {
    Environment e;
    e.charset = c.forced;
    e.lc_all = c.lc_all;
    e.lc_ctype = c.lc_ctype;
    e.lang = c.lang;
    e.locale_codeset = c.codeset;
    EXPECT_EQ(pc::term::charset_of(e), c.set)
        << (c.forced ? c.forced : "") << " / " << (c.lang ? c.lang : "");
  }
}

// What the kit sends depends on what the entry (or the name) says the terminal knows:
// xterm's private modes, the cursor's shapes and how to give the user's back, the bright
// colour codes, and the line-drawing set where no codeset is named.
TEST(TermCaps, SequencesOnlyWhereTheTerminalKnowsThem) {
  struct Case {
    const char* term;
    bool xterm_modes, cursor_style;
    const char* cursor_reset;
    bool bright;
    Charset no_locale;
  } cases[] = {
      {"xterm-256color", true, true, "\x1b[2 q", true, Charset::UTF8},
      {"xterm", true, true, "\x1b[2 q", true, Charset::UTF8},
      {"tmux-256color", false, true, "\x1b[2 q", true, Charset::UTF8},
      {"screen", false, false, "", true, Charset::UTF8},
      {"rxvt-unicode-256color", false, true, "\x1b[2 q", true, Charset::ASCII},
      {"linux", false, false, "", false, Charset::UTF8},
      {"vt100", false, false, "", true, Charset::ASCII},
      {"vt220", false, false, "", true, Charset::ASCII},
  };
  for (const Case& c : cases) {
    const Capabilities caps = from_database(c.term);
    EXPECT_EQ(caps.xterm_modes, c.xterm_modes) << c.term;
    EXPECT_EQ(caps.cursor_style, c.cursor_style) << c.term;
    if (c.cursor_style) {
      EXPECT_EQ(caps.cursor_style_reset, c.cursor_reset) << c.term;
    }
    EXPECT_EQ(caps.bright_colours, c.bright) << c.term;
    EXPECT_EQ(caps.charset, c.no_locale) << c.term;
  }
  // A named codeset wins; C names none.
  Environment e = env_for("vt220");
  e.lang = "C.UTF-8";
  EXPECT_EQ(pc::term::decide(pc::term::read_terminfo("vt220"), e).charset, Charset::UTF8);
  e.lang = "C";
  EXPECT_EQ(pc::term::decide(pc::term::read_terminfo("vt220"), e).charset, Charset::ASCII);
  // Padding ($<2> in vt220's smacs) is no byte to send.
  EXPECT_EQ(from_database("vt220").acs_on, "\x1b(0");
  // The console has a mouse only when forced.
  Environment console = env_for("linux");
  console.mouse = "1";
  EXPECT_TRUE(pc::term::decide(pc::term::read_terminfo("linux"), console).mouse);
}

// The PC's own colours where the terminal takes more than sixteen (its entry, or
// COLORTERM, says so); the terminal's palette where it does not, on the Linux console (its
// sixteen are the PC's) and where PELMORA_PALETTE asks for it. A value that names no
// palette is ignored, and said to be.
TEST(TermCaps, PaletteFromTheColoursTheTerminalTakes) {
  using pc::term::Palette;
  TerminfoFacts rgb = pc::term::read_terminfo("xterm-256color");
  rgb.direct_colour = true;
  TerminfoFacts direct_count = pc::term::read_terminfo("xterm");
  direct_count.colours = 1 << 24;
  const TerminfoFacts none{};
  struct Case {
    const char* term;
    const TerminfoFacts* facts;  // nullptr: the database's entry for term
    const char *colorterm, *palette;
    Palette want;
    bool unknown;
  } cases[] = {
      {"xterm-256color", nullptr, nullptr, nullptr, Palette::INDEXED, false},
      {"tmux-256color", nullptr, nullptr, nullptr, Palette::INDEXED, false},
      {"xterm", nullptr, nullptr, nullptr, Palette::TERMINAL, false},
      {"screen", nullptr, nullptr, nullptr, Palette::TERMINAL, false},
      {"linux", nullptr, nullptr, nullptr, Palette::TERMINAL, false},
      {"linux", nullptr, "truecolor", nullptr, Palette::TERMINAL, false},
      {"xterm-256color", &rgb, nullptr, nullptr, Palette::DIRECT, false},
      {"xterm", &direct_count, nullptr, nullptr, Palette::DIRECT, false},
      {"xterm", nullptr, "truecolor", nullptr, Palette::DIRECT, false},
      {"xterm-256color", nullptr, "24bit", nullptr, Palette::DIRECT, false},
      {"xterm-256color", nullptr, "yes", nullptr, Palette::INDEXED, false},
      {"xterm-nosuch", &none, nullptr, nullptr, Palette::TERMINAL, false},  // guessed: 8
      {"xterm-256color", nullptr, "truecolor", "terminal", Palette::TERMINAL, false},
      {"xterm-256color", &rgb, nullptr, "pc", Palette::DIRECT, false},
      {"xterm-256color", nullptr, nullptr, "", Palette::INDEXED, false},  // empty is unset
      {"xterm-256color", nullptr, nullptr, "Terminal", Palette::INDEXED, true},
      {"xterm-256color", nullptr, nullptr, "vga", Palette::INDEXED, true},
  };
  for (const Case& c : cases) {
    Environment e = env_for(c.term);
    e.colorterm = c.colorterm;
    e.palette = c.palette;
    const Capabilities caps =
        pc::term::decide(c.facts != nullptr ? *c.facts : pc::term::read_terminfo(c.term), e);
    const std::string what = std::string(c.term) + " COLORTERM=" + (c.colorterm ? c.colorterm : "-") +
                              " PELMORA_PALETTE=" + (c.palette ? c.palette : "-");
    EXPECT_EQ(caps.palette, c.want) << what;
    EXPECT_EQ(caps.palette_unknown, c.unknown) << what;
  }
}
