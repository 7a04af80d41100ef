// Reading a menu file written by the test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "menu/menu.h"

struct ReadResult {
  int status;
  std::string out;  // standard output during the read
};

// Writes content to a fresh file and reads it as "@file" into menu (after init_menu and
// whatever the caller did to menu before).
inline ReadResult read_menu_text(const std::string& content, Menu& menu) {
  char path[] = "/tmp/pelmora-menu-XXXXXX";
  const int fd = ::mkstemp(path);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(::write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
  ::close(fd);
  testing::internal::CaptureStdout();
  const int status = read_menu_file((std::string("@") + path).c_str(), menu);
  std::fflush(stdout);
  ReadResult result{status, testing::internal::GetCapturedStdout()};
  ::unlink(path);
  return result;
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
