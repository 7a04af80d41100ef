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
            // Every value is assigned only where the name keeps text as text.
            "if (PMB_NEW=' ' && [ \"$PMB_NEW\" = ' ' ]) 2>/dev/null; "
            "then export PMB_NEW='1'; "
            "else printf '%s\\n' 'env_block_test: PMB_NEW not set: the shell keeps that "
            "variable for numbers or for itself' >&2; false; fi\n"
            "if (PMB_SET=' ' && [ \"$PMB_SET\" = ' ' ]) 2>/dev/null; "
            "then export PMB_SET='it'\\''s $(rm -rf ~); `x` \"y\"'; "
            "else printf '%s\\n' 'env_block_test: PMB_SET not set: the shell keeps that "
            "variable for numbers or for itself' >&2; false; fi\n");
  EXPECT_EQ(refused, "BAD;NAME\n");
}

// Arithmetic reads a name in a value as that variable and "I++" steps one, but digits and
// marks alone do harm too: "555-1234" is a subtraction, "08" a bad octal number, and zsh
// sets a number variable to 0 even when "-" or "1/0" fails. Every value gets the shell's
// test; none comes back as a bare export line.
TEST(EnvBlock, EveryValueIsGuarded) {
  uint8_t* block = pc::env_block();
  for (const std::string value : {"42", "555-1234", "1+1", "10-1", "1,5", "08", "-", "+", ":",
                                  "1/0", "2026-12-18 10:30", "ABC", "I++", "A[$(X)]"}) {
    append_entry(block, "PMB_T=" + value);
    const std::string code = pc::env_block_changes();
    remove_entry(block, "PMB_T");
    EXPECT_EQ(code.rfind("if (PMB_T=' ' && [ \"$PMB_T\" = ' ' ]) 2>/dev/null; then export PMB_T='" +
                             value + "';",
                         0),
              0u)
        << value << code;
    EXPECT_EQ(code.find("\nexport"), std::string::npos) << value << code;
  }
}

}  // namespace
