// The two switches every program of the kit answers when one of them is its only
// argument, beside its own DOS-style command line: --version writes the kit's version on
// one line, --help a short help in the Unix way (print_kit_help); both end with exit code
// 0. The programs' own usage texts stay where they always showed. Header-only, like
// runtime.h: the line tools include it without linking the screen library.
#pragma once

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifndef PELMORA_KIT_VERSION
#error "PELMORA_KIT_VERSION comes from the project's version in CMakeLists.txt"
#endif

enum KitSwitch { KIT_SWITCH_NONE, KIT_SWITCH_HELP, KIT_SWITCH_VERSION };

inline KitSwitch kit_switch(int argc, char** argv) {
  if (argc != 2) return KIT_SWITCH_NONE;
  if (std::strcmp(argv[1], "--help") == 0) return KIT_SWITCH_HELP;
  if (std::strcmp(argv[1], "--version") == 0) return KIT_SWITCH_VERSION;
  return KIT_SWITCH_NONE;
}

// "pelmora (pelmora-kit) 1.0.0"; 0, or 1 when standard output could not take it.
inline int print_kit_version(const char* program) {
  std::printf("%s (pelmora-kit) %s\n", program, PELMORA_KIT_VERSION);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

// One line of a help's list: a switch or an argument, an exit code, a variable; and
// what it is. A name wider than the list's column stands on a line of its own; a line
// feed in a name or a text goes on in its column.
struct KitHelpEntry {
  const char* name;
  const char* text;
};

// What --help says of a program: how it is called, in a line, every argument and switch,
// the exit codes and the environment variables that apply. The manual page has the rest.
struct KitHelp {
  const char* program;     // the command's name, as typed
  const char* synopsis;    // what follows the name; a line feed between two forms
  const char* summary;     // a line or two of what it does
  std::vector<KitHelpEntry> arguments;
  std::vector<KitHelpEntry> exit_codes;
  std::vector<KitHelpEntry> environment;  // empty: none apply
};

// The variables every program with a display reads, as one entry of its help.
inline const KitHelpEntry KIT_DISPLAY_ENVIRONMENT = {
    "PELMORA_DISPLAY=headless, PELMORA_KEYS, PELMORA_SHOT,\nPELMORA_SCREEN_IN, PELMORA_TIME",
    "no terminal: keys from a script, photographs (tests, CI)"};
inline const KitHelpEntry KIT_TERMINAL_ENVIRONMENT = {
    "TERM, COLORTERM, NO_COLOR, PELMORA_PALETTE, PELMORA_CHARSET, LC_ALL,\n"
    "LC_CTYPE, LANG, ESCDELAY, PELMORA_MOUSE, STY, TMUX, XDG_RUNTIME_DIR",
    "the terminal, its colours, characters, keys and mouse"};

namespace kit_help_detail {

constexpr std::size_t COLUMN = 16;  // where the texts of a list start

inline void put_list(std::string& out, const char* heading, const std::vector<KitHelpEntry>& list) {
  out += '\n';
  out += heading;
  out += '\n';
  for (const KitHelpEntry& entry : list) {
    const std::string name = entry.name;
    std::size_t start = 0;
    for (std::size_t end; (end = name.find('\n', start)) != std::string::npos; start = end + 1)
      out += "  " + name.substr(start, end - start) + '\n';
    const std::string last = "  " + name.substr(start);
    if (last.size() + 2 <= COLUMN) out += last + std::string(COLUMN - last.size(), ' ');
    else out += last + '\n' + std::string(COLUMN, ' ');
    // A text of more lines: each one in the column.
    for (const char* c = entry.text; *c != '\0'; ++c) {
      out += *c;
      if (*c == '\n') out += std::string(COLUMN, ' ');
    }
    out += '\n';
  }
}

}  // namespace kit_help_detail

// The help as text: "Usage:", the lists, and "man NAME" for the rest.
inline std::string kit_help_text(const KitHelp& help) {
  std::string out;
  std::string synopsis = help.synopsis;
  const char* lead = "Usage: ";
  for (std::size_t start = 0;;) {
    const std::size_t end = synopsis.find('\n', start);
    out += lead;
    out += help.program;
    const std::string form = synopsis.substr(start, end == std::string::npos ? end : end - start);
    if (!form.empty()) out += ' ' + form;
    out += '\n';
    if (end == std::string::npos) break;
    lead = "   or: ";
    start = end + 1;
  }
  out += help.summary;
  out += '\n';
  std::vector<KitHelpEntry> arguments = help.arguments;
  arguments.push_back({"--help", "show this help and end"});
  arguments.push_back({"--version", "show the kit's version and end"});
  kit_help_detail::put_list(out, "Arguments and switches:", arguments);
  kit_help_detail::put_list(out, "Exit status:", help.exit_codes);
  if (help.environment.empty()) out += "\nEnvironment: none applies.\n";
  else kit_help_detail::put_list(out, "Environment:", help.environment);
  out += "\nThe whole manual: man ";
  out += help.program;
  out += '\n';
  return out;
}

// --help: the help on standard output; 0, or 1 when standard output could not take it.
inline int print_kit_help(const KitHelp& help) {
  std::fputs(kit_help_text(help).c_str(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
