// The two switches every program of the kit answers when one of them is its only
// argument, beside its own DOS-style command line: --version writes the kit's version on
// one line, --help the program's usage text; both end with exit code 0. Header-only, like
// runtime.h: the line tools include it without linking the screen library.
#pragma once

#include <cstdio>
#include <cstring>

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

// A program's usage text on standard output, for --help: 0, or 1 when standard output
// could not take it.
inline int print_kit_usage(const char* text) {
  std::fputs(text, stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}
