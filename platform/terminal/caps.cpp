// What the terminal can do: its terminfo entry or the name's guesses, and the variables.
#include "caps.h"

#include <langinfo.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace pc::term {
namespace {

bool set(const char* v) { return v != nullptr && *v != '\0'; }

bool starts_with(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

// "ISO-8859-1", "iso8859_1" and "ISO88591" are one name.
std::string normalised(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '-' || c == '_') continue;
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  }
  return out;
}

Charset charset_named(std::string_view codeset) {
  const std::string n = normalised(codeset);
  if (n == "utf8") return Charset::UTF8;
  if (n == "iso88591" || n == "latin1" || n == "l1") return Charset::LATIN1;
  if (n == "iso885915" || n == "latin9" || n == "l9") return Charset::LATIN9;
  return Charset::ASCII;
}

// The vt100's line-drawing set, as terminals without an entry of their own know it.
constexpr const char* kVt100Pairs = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
// An ANSI terminal's: the vt100 names on the PC's code page 437.
constexpr const char* kAnsiPairs =
    "+\x10,\x11-\x18.\x19" "0\xdb`\x04" "a\xb1" "f\xf8g\xf1h\xb0j\xd9k\xbfl\xdam\xc0n\xc5o~"
    "p\xc4q\xc4r\xc4s_t\xc3u\xb4v\xc1w\xc2x\xb3y\xf3z\xf2{\xe3|\xd8}\x9c~\xfe";

// The PC's colours where the terminal can show them: direct colour where the entry says
// so (RGB, Tc, or colors of 2^24) or COLORTERM does (the variable terminals set for
// programs that cannot read their entry), else the 256-colour table. The Linux console's
// own sixteen are the PC's already.
Palette palette_of(const TerminfoFacts& f, const Environment& env, bool bright_colours) {
  if (!bright_colours) return Palette::TERMINAL;
  if (set(env.palette) && std::strcmp(env.palette, "terminal") == 0) return Palette::TERMINAL;
  const std::string_view colorterm = env.colorterm == nullptr ? "" : env.colorterm;
  if (f.direct_colour || f.colours >= (1 << 24) || colorterm == "truecolor" || colorterm == "24bit")
    return Palette::DIRECT;
  if (f.colours >= 256) return Palette::INDEXED;
  return Palette::TERMINAL;
}

}  // namespace

Environment environment_now() {
  Environment e;
  e.term = std::getenv("TERM");
  e.no_color = std::getenv("NO_COLOR");
  e.colorterm = std::getenv("COLORTERM");
  e.palette = std::getenv("PELMORA_PALETTE");
  e.mouse = std::getenv("PELMORA_MOUSE");
  e.charset = std::getenv("PELMORA_CHARSET");
  e.lc_all = std::getenv("LC_ALL");
  e.lc_ctype = std::getenv("LC_CTYPE");
  e.lang = std::getenv("LANG");
  e.sty = std::getenv("STY");
  e.tmux = std::getenv("TMUX");
  // A locale name without a codeset ("de_DE") has the one the C library gives it. The
  // program itself stays in the C locale.
  static std::string codeset;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    codeset = nl_langinfo(CODESET);
    e.locale_codeset = codeset.c_str();
  }
  std::setlocale(LC_CTYPE, "C");
  return e;
}

bool codeset_named(const Environment& env) {
  if (set(env.charset)) return true;
  const char* locale = set(env.lc_all) ? env.lc_all : set(env.lc_ctype) ? env.lc_ctype
                                                                           : env.lang;
  if (!set(locale)) return false;
  const std::string_view name(locale);
  if (name.find('.') != std::string_view::npos) return true;
  if (name == "C" || name == "POSIX") return false;
  return set(env.locale_codeset);
}

Charset charset_of(const Environment& env) {
  if (set(env.charset)) return charset_named(env.charset);
  const char* locale = set(env.lc_all) ? env.lc_all : set(env.lc_ctype) ? env.lc_ctype
                                                                           : env.lang;
  if (!set(locale)) return Charset::UTF8;
  const std::string_view name(locale);
  if (name == "C" || name == "POSIX" || starts_with(name, "C.") || starts_with(name, "POSIX."))
    return name.find('.') == std::string_view::npos ? Charset::UTF8
                                                    : charset_named(name.substr(name.find('.') + 1));
  const std::size_t dot = name.find('.');
  if (dot != std::string_view::npos) {
    const std::string_view codeset = name.substr(dot + 1);
    return charset_named(codeset.substr(0, codeset.find('@')));
  }
  if (set(env.locale_codeset)) return charset_named(env.locale_codeset);
  return Charset::UTF8;  // a locale the system does not have: the C locale's choice
}

TerminfoFacts guess_from_name(const char* term) {
  TerminfoFacts f;
  const std::string_view t = term == nullptr ? "" : term;
  f.cursor_addressing = t != "dumb";
  // DEC's terminals by number: "vt100", "vt220", "vt320-w"; 0 for any other name.
  int vt_model = 0;
  if (t.size() > 2 && t[0] == 'v' && t[1] == 't')
    for (std::size_t i = 2; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i)
      vt_model = vt_model * 10 + (t[i] - '0');
  // Fewer than 8 colours: the vt family, "dumb", and the "-m"/"-mono" variants that
  // terminal databases use for monochrome entries.
  const bool mono = t.empty() || t == "dumb" || ends_with(t, "-m") || ends_with(t, "-mono") ||
                    t.find("-m-") != std::string_view::npos ||
                    (vt_model > 0 && t.find("color") == std::string_view::npos);
  f.colours = mono ? 2 : 8;
  // Terminals that report the mouse in xterm's SGR form.
  static constexpr std::string_view kMouseTerms[] = {
      "xterm", "screen", "tmux", "rxvt", "alacritty", "kitty", "foot", "wezterm", "vte",
      "gnome", "konsole", "putty", "mintty", "iterm", "contour", "ghostty", "st-", "mlterm"};
  for (std::string_view prefix : kMouseTerms)
    if (starts_with(t, prefix)) f.mouse = true;
  if (t == "st") f.mouse = true;
  f.xterm_like = starts_with(t, "xterm");
  if (f.mouse && !starts_with(t, "screen")) f.cursor_style = "\x1b[%p1%d q";
  f.answers_position = f.cursor_addressing;
  f.auto_margin = f.cursor_addressing;
  if (f.cursor_addressing) {
    f.acs_pairs = kVt100Pairs;
    f.acs_on = "\x1b(0";
    f.acs_off = "\x1b(B";
  }
  // What the terminals best known by name really have, as their own descriptions say.
  // A DEC terminal has no screen of its own to switch to (that is xterm's), nor does the
  // Linux console or an ANSI terminal; erasing n characters came with the VT220.
  const bool linux_console = starts_with(t, "linux");
  const bool ansi = t == "ansi" || starts_with(t, "ansi-");
  const bool screen = starts_with(t, "screen");
  const bool tmux = starts_with(t, "tmux");
  f.alt_screen = f.cursor_addressing && vt_model == 0 && !linux_console && !ansi;
  f.erase_chars = vt_model >= 200 || linux_console || ansi || f.xterm_like;
  f.back_colour_erase = linux_console || f.xterm_like;
  f.line_absolute = linux_console || ansi || screen || tmux || f.xterm_like;
  // The console, screen and tmux show UTF-8, but not their line-drawing set in it.
  f.acs_not_in_utf8 = linux_console || screen || tmux;
  if (f.xterm_like || tmux) f.cursor_style_reset = "\x1b[2 q";
  // An ANSI terminal draws lines with the PC's own characters, between SGR 11 and 10.
  if (ansi) {
    f.acs_pairs = kAnsiPairs;
    f.acs_on = "\x1b[11m";
    f.acs_off = "\x1b[10m";
  }
  return f;
}

Capabilities decide(const TerminfoFacts& entry, const Environment& env) {
  const TerminfoFacts f = entry.found ? entry : guess_from_name(env.term);
  Capabilities c;
  c.display = f.cursor_addressing;
  c.colour = f.colours >= 8;
  if (set(env.no_color)) c.colour = false;
  else if (set(env.colorterm)) c.colour = true;
  c.gnu_screen = set(env.sty);
  // GNU screen holds a lone Esc back for as long as mouse reporting is on (it waits for
  // the rest of a report that never comes): there the mouse is off unless forced on.
  c.mouse = f.mouse && !c.gnu_screen;
  // The Linux console names a mouse key in its entry but reports nothing itself (gpm
  // draws its own pointer and sends no reports).
  const std::string_view name = env.term == nullptr ? "" : env.term;
  const bool linux_console = starts_with(name, "linux");
  if (linux_console) c.mouse = false;
  if (env.mouse != nullptr && std::strcmp(env.mouse, "0") == 0) c.mouse = false;
  if (env.mouse != nullptr && std::strcmp(env.mouse, "1") == 0) c.mouse = true;
  c.alt_screen = f.alt_screen;
  c.erase_chars = f.erase_chars && f.back_colour_erase;
  c.erase_plain = f.erase_chars;
  // tmux erases in the background colour whatever the entry inside it says (its own
  // entries leave ech and bce out); GNU screen inside it would not.
  if (set(env.tmux) && !set(env.sty) && (starts_with(name, "tmux") || starts_with(name, "screen")))
    c.erase_chars = c.erase_plain = true;
  c.auto_margin = f.auto_margin;
  c.answers_position = f.answers_position;
  c.line_absolute = f.line_absolute;
  c.bright_colours = !linux_console;
  c.palette = palette_of(f, env, c.bright_colours);
  c.palette_unknown = set(env.palette) && std::strcmp(env.palette, "pc") != 0 &&
                      std::strcmp(env.palette, "terminal") != 0;
  c.xterm_modes = f.xterm_like || starts_with(name, "xterm");
  // The block cursor where the entry gives its sequence, or the name is of a family that
  // knows it; the terminal's own shape back by the entry's reset, else the family's
  // default (a steady block).
  const bool xterm_family = starts_with(name, "xterm") || starts_with(name, "rxvt");
  c.cursor_style = !f.cursor_style.empty() || xterm_family;
  c.cursor_style_reset = !f.cursor_style_reset.empty() ? f.cursor_style_reset
                         : xterm_family                ? "\x1b[2 q"
                                                       : "\x1b[0 q";
  c.charset = charset_of(env);
  const bool has_acs = !f.acs_on.empty() && !f.acs_pairs.empty();
  // With no codeset named, a terminal of today still shows UTF-8, but a DEC terminal
  // cannot: it gets ASCII, with its line-drawing set for the lines. Of today are the
  // terminals whose entry claims xterm's ways (XT) or says its line-drawing set fails in
  // UTF-8 mode (the console, screen, tmux), and the names the kit knows without an entry.
  const bool of_today = f.xterm_like || f.acs_not_in_utf8 || (!entry.found && f.mouse);
  if (c.charset == Charset::UTF8 && has_acs && !of_today && !codeset_named(env))
    c.charset = Charset::ASCII;
  if (has_acs) {
    c.acs_on = f.acs_on;
    c.acs_off = f.acs_off;
    c.acs_pairs = f.acs_pairs;
    c.acs_enable = f.acs_enable;
  }
  return c;
}

}  // namespace pc::term
