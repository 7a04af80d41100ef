// The environment block that stands in for the shell's, and the shell code that hands its
// change over: only real changes, quoted so that no value runs as a command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/pc/pc.h"

namespace {

std::size_t end_of_list(const uint8_t* block) {
  std::size_t i = 0;
  while (block[i] != 0) i += std::strlen(reinterpret_cast<const char*>(block + i)) + 1;
  return i;
}

void remove_entry(uint8_t* block, const std::string& name) {
  std::size_t i = 0;
  const std::size_t end = end_of_list(block);
  while (block[i] != 0) {
    const char* entry = reinterpret_cast<const char*>(block + i);
    const std::size_t len = std::strlen(entry) + 1;
    if (std::strncmp(entry, (name + "=").c_str(), name.size() + 1) == 0) {
      std::memmove(block + i, block + i + len, end + 1 - (i + len));
      return;
    }
    i += len;
  }
}

void append_entry(uint8_t* block, const std::string& entry) {
  const std::size_t end = end_of_list(block);
  std::memcpy(block + end, entry.c_str(), entry.size() + 1);
  block[end + entry.size() + 1] = 0;
}

TEST(EnvBlock, ChangesBecomeQuotedShellCode) {
  ::setenv("PMB_KEEP", "same", 1);
  ::setenv("PMB_GONE", "x", 1);
  ::setenv("PMB_SET", "old", 1);
  uint8_t* block = pc::env_block();
  ASSERT_GE(pc::env_block_capacity(), 2u);
  EXPECT_EQ(pc::env_block_changes(), "");  // nothing edited, nothing to say

  remove_entry(block, "PMB_GONE");
  remove_entry(block, "PMB_SET");
  append_entry(block, "PMB_SET=it's $(rm -rf ~); `x` \"y\"");
  append_entry(block, "PMB_NEW=1");
  append_entry(block, "BAD;NAME=1");
  std::string refused;
  const std::string code = pc::env_block_changes(&refused);
  EXPECT_EQ(code,
            "unset PMB_GONE\n"
            "export PMB_NEW='1'\n"
            // A value that could run as arithmetic is assigned only where the name keeps
            // text as text.
            "if (PMB_SET=' ' && [ \"$PMB_SET\" = ' ' ]) 2>/dev/null; "
            "then export PMB_SET='it'\\''s $(rm -rf ~); `x` \"y\"'; "
            "else printf '%s\\n' 'env_block_test: PMB_SET not set: the shell keeps that "
            "variable for numbers or for itself' >&2; false; fi\n");
  EXPECT_EQ(refused, "BAD;NAME\n");
}

// Arithmetic reads a name in a value as that variable (whose own value may hold a subscript
// that runs a command) and "I++" steps one: only a value with no letter and no underscore
// comes back as the plain export line; every other gets the shell's test.
TEST(EnvBlock, OnlyAValueThatNamesNothingComesBackUnguarded) {
  uint8_t* block = pc::env_block();
  const struct {
    std::string value;
    bool plain;
  } cases[] = {
      {"42", true},          {"-1.5", true},  {"2026-12-18 10:30", true}, {"/1/2,3:4@5+6", true},
      {"ABC", false},        {"H", false},    {"I++", false},             {"_", false},
      {"0X1F", false},       {"/HOME/A", false}, {"A[$(X)]", false},
  };
  for (const auto& c : cases) {
    append_entry(block, "PMB_T=" + c.value);
    std::string code(1, '\n');
    code += pc::env_block_changes();
    remove_entry(block, "PMB_T");
    const std::string line = "export PMB_T='" + c.value + "'";
    EXPECT_EQ(code.find("\n" + line + "\n") != std::string::npos, c.plain) << c.value << code;
    EXPECT_EQ(code.find("\nif (PMB_T=' ' && [ \"$PMB_T\" = ' ' ]) 2>/dev/null; then " + line + ";") !=
                  std::string::npos,
              !c.plain)
        << c.value << code;
  }
}

}  // namespace
