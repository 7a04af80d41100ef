// Reading a menu file written by the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "menu/menu.h"
#include "program_run.h"

struct ReadResult {
  int status;
  std::string out;  // standard output during the read
};

// Writes content to a fresh file and reads it as "@file" into menu (after init_menu and
// whatever the caller did to menu before).
inline ReadResult read_menu_text(const std::string& content, Menu& menu) {
  const testing_support::TempDir dir;
  const std::string path = dir.file("test.mnu", content);
  testing::internal::CaptureStdout();
  const int status = read_menu_file(("@" + path).c_str(), menu);
  std::fflush(stdout);
  return ReadResult{status, testing::internal::GetCapturedStdout()};
}

// prefix followed by n copies of c.
inline std::string repeat(const char* prefix, std::size_t n, char c) {
  return std::string(prefix).append(n, c);
}

inline std::string blanks(std::size_t n) { return std::string(n, ' '); }
// Padded item text as the menu holds it.
inline std::string padded(const std::string& text, std::size_t width) {
  return text + blanks(width > text.size() ? width - text.size() : 0);
}
