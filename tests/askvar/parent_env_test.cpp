// Both ways of storing a variable, on small environment blocks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "askvar/askvar.h"

namespace {

using Strings = std::vector<std::string>;

// Checks storing, replacing and removing variables on byte blocks built in memory. Each block
// holds zero-ended strings, a closing zero, filler and a guard byte, and can be read back as a
// list of strings. One table drives both storing methods through the same three checks: the status
// returned, the strings left and the guard byte. A second test checks where the list ends, before
// and after a removal.
struct Block {
  std::vector<uint8_t> bytes;
  // The list, then 0xEE up to the capacity and one guard byte past it: no method may
  // write there.
  Block(const Strings& entries, std::size_t capacity) {
    for (const auto& e : entries) {
      bytes.insert(bytes.end(), e.begin(), e.end());
      bytes.push_back(0);
    }
    // An empty string closes the list, so an empty environment is this single 0.
    bytes.push_back(0);
    // Checked before the resize, which would otherwise cut a list that is too long and hide the
    // fixture's mistake.
    EXPECT_LE(bytes.size(), capacity) << "the fixture's list does not fit its block";
    bytes.resize(capacity, 0xEE);
    bytes.push_back(0xEE);
  }
  // The size leaves out the guard byte, so the code under test is told only of the capacity. The
  // result points into bytes and is good only while this block lives.
  EnvBlock env() { return EnvBlock{bytes.data(), bytes.size() - 1}; }
  Strings strings() const {
    Strings out;
    for (std::size_t at = 0; bytes[at] != 0;) {
      out.emplace_back(reinterpret_cast<const char*>(bytes.data() + at));
      // Steps over the string and its 0. In a list of A=1 and BB=2 the second string starts at
      // offset 4.
      at += out.back().size() + 1;
    }
    return out;
  }
  bool guard_intact() const { return bytes.back() == 0xEE; }
};

// A runs store_via_root_shell and B runs store_via_arena_scan.
enum Method { A, B };

struct Case {
  const char* what;
  Method method;
  Strings before;
  std::size_t capacity;
  const char* name;
  const char* value;
  Strings after;
  StoreStatus status = StoreStatus::stored;
};

TEST(ParentEnvironment, StoringByBothMethods) {
  const Strings dos = {"PATH=C:\\DOS", "FOO=1", "PROMPT=$P$G"};
  // The tight capacities come from counting bytes. FOO=1 takes 5 characters, its 0 and the closing
  // 0, so 7 bytes are full: B can replace it there, while A needs 8. For B one byte short, X=1
  // takes 4, FOO=22 takes 7 and the closing 0 one more, 12 against a capacity of 11.
  const Case cases[] = {
      {"A replaces and appends", A, dos, 64, "FOO", "2", {"PATH=C:\\DOS", "PROMPT=$P$G", "FOO=2"}},
      {"B replaces and appends", B, dos, 64, "FOO", "2", {"PATH=C:\\DOS", "PROMPT=$P$G", "FOO=2"}},
      {"A empty value removes", A, dos, 64, "FOO", "", {"PATH=C:\\DOS", "PROMPT=$P$G"}},
      {"B empty value removes", B, dos, 64, "FOO", "", {"PATH=C:\\DOS", "PROMPT=$P$G"}},
      {"A keeps the case of the name", A, {"FOO=1"}, 64, "foo", "V", {"FOO=1", "foo=V"}},
      {"B upper-cases, every case-blind match goes", B, {"foo=1", "X=2", "FOO=3", "Foo=4"}, 64,
       "foo", "V", {"X=2", "FOO=V"}},
      {"A only the first exact match goes", A, {"FOO=1", "X=2", "FOO=3"}, 64, "FOO", "V",
       {"X=2", "FOO=3", "FOO=V"}},
      {"A compares with the =", A, {"FOOD=1", "FOO=1"}, 64, "FOO", "2", {"FOOD=1", "FOO=2"}},
      {"B compares with the =", B, {"FOOD=1", "FOO=1"}, 64, "FOO", "2", {"FOOD=1", "FOO=2"}},
      {"A the only variable", A, {"FOO=1"}, 64, "FOO", "22", {"FOO=22"}},
      {"B the only variable", B, {"FOO=1"}, 64, "FOO", "22", {"FOO=22"}},
      {"A into an empty list", A, {}, 16, "FOO", "1", {"FOO=1"}},
      // The closing 0 is the block's last byte: the same-length replacement does not fit,
      // as method A asks for one byte more than the entry takes; the old one stays gone.
      {"A same length in a full block", A, {"FOO=1"}, 7, "FOO", "2", {}, StoreStatus::no_room},
      {"B same length in a full block", B, {"FOO=1"}, 7, "FOO", "2", {"FOO=2"}},
      {"A fits with the byte spare", A, {"FOO=1"}, 8, "FOO", "2", {"FOO=2"}},
      {"B one byte short", B, {"X=1", "FOO=1"}, 11, "FOO", "22", {"X=1"}, StoreStatus::no_room},
      // A removal needs no room, even in a full block.
      {"A removal in a full block", A, {"X=1", "FOO=1"}, 11, "FOO", "", {"X=1"}},
      {"A removal of a missing name", A, {"X=1"}, 5, "FOO", "", {"X=1"}},
  };
  for (const Case& c : cases) {
    // Names the table row in a failure message, since all rows share the same checks.
    SCOPED_TRACE(c.what);
    Block block(c.before, c.capacity);
    const StoreStatus status = c.method == A ? store_via_root_shell(block.env(), c.name, c.value)
                                             : store_via_arena_scan(block.env(), c.name, c.value);
    EXPECT_EQ(status, c.status);
    // Compared after a refusal as well: with no_room the old entry is already gone and the other
    // variables must remain.
    EXPECT_EQ(block.strings(), c.after);
    EXPECT_TRUE(block.guard_intact());
  }
}

TEST(ParentEnvironment, EndOfTheList) {
  Block empty({}, 8);
  EXPECT_EQ(env_end_offset(empty.env()), 0u);
  Block two({"A=1", "BB=2"}, 16);
  // A=1 and its 0 take 4 bytes and BB=2 with its 0 takes 5, so the closing 0 lies at offset 9.
  EXPECT_EQ(env_end_offset(two.env()), 9u);
  // The name is passed with its equals sign, unlike in the storing calls.
  remove_env_entry("BB=", two.env());
  EXPECT_EQ(two.strings(), Strings{"A=1"});
  EXPECT_EQ(env_end_offset(two.env()), 4u);
}

}  // namespace
