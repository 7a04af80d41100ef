// AskVar as a script runs it, in the headless display: the usage text, the refused names,
// the box cell by cell, the exit codes and what standard output hands to the shell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "photo.h"
#include "program_run.h"

namespace {

// The hand-back of one set variable: the export, guarded against names whose values the
// shell would take as arithmetic.
std::string exported(const std::string& name, const std::string& quoted_value) {
  return "if (" + name + "=' ' && [ \"$" + name + "\" = ' ' ]) 2>/dev/null; then export " + name + "=" +
         quoted_value + "; else printf '%s\\n' 'askvar: " + name +
         " not set: the shell keeps that variable for numbers or for itself' >&2; false; fi\n";
}

using namespace testing_support;

const char USAGE[] =
    "\nASKVAR v1.02.01\n"
    "\nUsage:\n\tASKVAR x y prompt-string variable-name variable-name-width\n\n";

RunResult askvar(const std::vector<std::string>& args, const std::string& keys,
                 EnvList extra = {}, const std::string& shots = "") {
  EnvList env = headless_env(keys, shots);
  // Variables the runs look at start unset, whatever the test's own environment holds.
  for (const char* name : {"FOO", "foo", "Foo", "PELMORA_ENV_SIZE", "PELMORA_DOS_VERSION"})
    env.emplace_back(name, "");
  env.insert(env.end(), extra.begin(), extra.end());
  return run_program(bin_path("askvar"), args, env, "", "", 5000);
}

const std::vector<std::string> NAME_FOO = {"1", "1", "Name", "FOO", "10"};

TEST(AskVarUsage, FewerThanFiveArgumentsWhateverTheName) {
  const std::vector<std::vector<std::string>> lists = {
      {}, {"1", "1", "Name", "FOO"}, {"1", "1", "Name", "MY-VAR"}};
  for (const auto& args : lists) {
    // No display at all: the usage needs none.
    const RunResult r = run_program(bin_path("askvar"), args, {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 3) << args.size();
    EXPECT_EQ(r.out, USAGE);
  }
}

TEST(AskVarUsage, NamesAShellCannotTakeAreRefusedBeforeTheBox) {
  for (const char* name : {"MY-VAR", "1X", "", "A B", "X=Y"}) {
    const RunResult r = run_program(bin_path("askvar"), {"1", "1", "Name", name, "10"},
                                    {{"PELMORA_DISPLAY", ""}});
    EXPECT_EQ(r.exit_code, 2) << name;
    EXPECT_EQ(r.out, "") << name;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(std::string("'") + name + "'"), std::string::npos) << r.err;
  }
}

// x = 1, y = 1, prompt Name, width 10: box columns 1 to 23, lines 1 to 7; frame at columns
// 3 and 21, lines 2 and 6; the field from column 10 to 19 on line 4.
TEST(AskVarBox, TheBoxCellByCell) {
  const std::string dir = make_temp_dir();
  const RunResult r = askvar(NAME_FOO, "\"ab\" shot Enter", {}, dir + "/s");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  Photo p;
  ASSERT_TRUE(p.load(dir + "/s-1.scr"));
  for (int line = 1; line <= 7; ++line)
    for (int col = 1; col <= 23; ++col) {
      if (line == 4 && col >= 10 && col <= 19) continue;
      EXPECT_EQ(p.attr(col, line), 0x70) << col << "," << line;
    }
  EXPECT_EQ(p.ch(3, 2), 0xC9);
  EXPECT_EQ(p.ch(21, 2), 0xBB);
  EXPECT_EQ(p.ch(3, 6), 0xC8);
  EXPECT_EQ(p.ch(21, 6), 0xBC);
  EXPECT_EQ(p.text(4, 2, 17), std::string(17, '\xCD'));
  for (int line = 3; line <= 5; ++line) {
    EXPECT_EQ(p.ch(3, line), 0xBA);
    EXPECT_EQ(p.ch(21, line), 0xBA);
  }
  EXPECT_EQ(p.text(1, 4, 23), "  \xBA Name ab         \xBA  ");
  for (int col = 10; col <= 19; ++col) EXPECT_EQ(p.attr(col, 4), 0x30) << col;
  EXPECT_EQ(p.attr(20, 4), 0x70);
  for (int line = 2; line <= 8; ++line) {
    EXPECT_EQ(p.attr(24, line), 0x08) << line;
    EXPECT_EQ(p.attr(25, line), 0x08) << line;
    EXPECT_EQ(p.attr(26, line), 0x07) << line;
  }
  for (int col = 3; col <= 25; ++col) EXPECT_EQ(p.attr(col, 8), 0x08) << col;
  EXPECT_EQ(p.attr(2, 8), 0x07);
  EXPECT_EQ(p.attr(1, 9), 0x07);
  // The screen under the box comes back as it was.
  Photo end;
  ASSERT_TRUE(end.load(dir + "/s-end.scr"));
  for (int line = 1; line <= 25; ++line)
    EXPECT_EQ(end.text(1, line, 80), std::string(80, ' ')) << line;
}

TEST(AskVarBox, BoxesThatWouldLeaveTheScreenAreMovedOntoIt) {
  struct Fit {
    std::vector<std::string> args;
    int left, top, field_left, field_width;
  } fits[] = {
      {{"70", "22", "Name", "FOO", "10"}, 58, 19, 67, 10},   // moved left and up
      {{"0", "-5", "Name", "FOO", "10"}, 1, 1, 10, 10},      // up to column and line 1
      {{"1", "1", "Name", "FOO", "200"}, 1, 1, 10, 67},      // as wide as the screen allows
      {{"5", "5", "Name", "FOO", "0"}, 5, 5, 14, 1},         // one cell at least
      {{"1", "1", std::string(90, 'P'), "FOO", "5"}, 1, 1, 76, 1},  // the prompt cut short
  };
  for (const Fit& f : fits) {
    const std::string dir = make_temp_dir();
    const RunResult r = askvar(f.args, "shot Esc", {}, dir + "/s");
    ASSERT_EQ(r.exit_code, 1) << r.err;
    Photo p;
    ASSERT_TRUE(p.load(dir + "/s-1.scr"));
    const int right = f.field_left + f.field_width + 1;  // the right frame column
    EXPECT_EQ(p.ch(f.left + 2, f.top + 1), 0xC9) << f.args[0];
    EXPECT_EQ(p.ch(right, f.top + 1), 0xBB) << f.args[0];
    EXPECT_EQ(p.ch(right, f.top + 5), 0xBC) << f.args[0];
    EXPECT_LE(right + 2, 80);
    EXPECT_LE(f.top + 6, 25);
    for (int col = f.field_left; col < f.field_left + f.field_width; ++col)
      EXPECT_EQ(p.attr(col, f.top + 3), 0x30) << f.args[0] << " col " << col;
    EXPECT_EQ(p.attr(f.field_left + f.field_width, f.top + 3), 0x70) << f.args[0];
  }
}

struct Answer {
  const char* what;
  std::vector<std::string> args;
  std::string keys;
  EnvList env;
  int code;
  std::string out;
};

TEST(AskVarAnswers, ExitCodesAndTheHandBack) {
  const std::vector<std::string> hidden = {"1", "1", "Name", "FOO", "10", "/N"};
  const Answer answers[] = {
      {"Enter stores upper case", NAME_FOO, "\"abc\" Enter", {}, 0, exported("FOO", "'ABC'")},
      {"trailing blanks go", NAME_FOO, "\"ab c  \" Enter", {}, 0, exported("FOO", "'AB C'")},
      {"digits and marks are guarded too", NAME_FOO, "\"555-1234\" Enter", {}, 0,
       exported("FOO", "'555-1234'")},
      {"F10 ends as Enter", NAME_FOO, "x F10", {}, 0, exported("FOO", "'X'")},
      {"Up ends as Enter", NAME_FOO, "x Up", {}, 0, exported("FOO", "'X'")},
      {"Down ends as Enter", NAME_FOO, "x Down", {}, 0, exported("FOO", "'X'")},
      {"Left then Enter", NAME_FOO, "x Left Enter", {}, 0, exported("FOO", "'X'")},
      {"Esc stores nothing", NAME_FOO, "\"abc\" Esc", {{"FOO", "old"}}, 1, ""},
      {"a blank field removes", NAME_FOO, "Enter", {{"FOO", "old"}}, 0, "unset FOO\n"},
      {"a leading blank keeps the old value", NAME_FOO, "\" abc\" Enter", {{"FOO", "old"}}, 0, ""},
      {"the same value says nothing", NAME_FOO, "\"old\" Enter", {{"FOO", "OLD"}}, 0, ""},
      {"hidden input is stored", hidden, "\"pw\" Enter", {}, 0, exported("FOO", "'PW'")},
      {"version 5: the name as given", {"1", "1", "N", "foo", "5"}, "x Enter",
       {{"FOO", "1"}}, 0, exported("foo", "'X'")},
      {"version 3.20: upper-cased, every case replaced", {"1", "1", "N", "foo", "5"}, "x Enter",
       {{"foo", "1"}, {"PELMORA_DOS_VERSION", "3.20"}}, 0, "unset foo\n" + exported("FOO", "'X'")},
      {"version 3.3 counts as 3.30", {"1", "1", "N", "foo", "5"}, "x Enter",
       {{"PELMORA_DOS_VERSION", "3.3"}}, 0, exported("foo", "'X'")},
  };
  for (const Answer& a : answers) {
    const RunResult r = askvar(a.args, a.keys, a.env);
    EXPECT_EQ(r.exit_code, a.code) << a.what << "\n" << r.err;
    EXPECT_EQ(r.out, a.out) << a.what;
  }
}

TEST(AskVarAnswers, HiddenInputIsNeverDrawn) {
  for (const char* sixth : {"/N", "-N"}) {
    const std::string dir = make_temp_dir();
    const RunResult r = askvar({"1", "1", "Pw:", "FOO", "10", sixth},
                               "\"secret\" shot Home Del Ins q shot Backspace shot Enter", {},
                               dir + "/s");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.out, exported("FOO", "'ECRET'"));
    for (const char* shot : {"1", "2", "3", "end"}) {
      Photo p;
      ASSERT_TRUE(p.load(dir + "/s-" + shot + ".scr"));
      for (int line = 1; line <= 25; ++line)
        for (char c : std::string("secrtqSECRTQ"))
          EXPECT_EQ(p.text(1, line, 80).find(c), std::string::npos) << shot << " line " << line;
    }
  }
  // Lower case, or not the last argument: the input shows.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1", "1", "Name", "FOO", "10", "/n"},
        std::vector<std::string>{"1", "1", "Name", "FOO", "10", "/N", "x"}}) {
    const std::string dir = make_temp_dir();
    const RunResult r = askvar(args, "\"abc\" shot Enter", {}, dir + "/s");
    Photo p;
    ASSERT_TRUE(p.load(dir + "/s-1.scr"));
    EXPECT_EQ(p.text(10, 4, 3), "abc") << args.size();
  }
}

// Runs AskVar with exactly the given environment (and the headless display), the block's
// capacity given as the bytes that environment takes plus slack.
RunResult askvar_in_block(const std::vector<std::string>& vars, long slack,
                          const std::vector<std::string>& args, const std::string& keys,
                          const std::string& shots) {
  std::vector<std::string> env = {"PELMORA_DISPLAY=headless", "PELMORA_KEYS=" + keys,
                                  "PELMORA_SHOT=" + shots};
  env.insert(env.end(), vars.begin(), vars.end());
  long bytes = 1;  // the list's closing 0
  for (const auto& e : env) bytes += static_cast<long>(e.size()) + 1;
  // The size variable counts itself, its digits included.
  long size = bytes + slack;
  for (int i = 0; i < 3; ++i)
    size = bytes + slack + static_cast<long>(std::string("PELMORA_ENV_SIZE=").size() +
                                             std::to_string(size).size() + 1);
  env.push_back("PELMORA_ENV_SIZE=" + std::to_string(size));
  std::vector<std::string> all = {"-i"};
  all.insert(all.end(), env.begin(), env.end());
  all.push_back(bin_path("askvar"));
  all.insert(all.end(), args.begin(), args.end());
  return run_program("/usr/bin/env", all);
}

// A variable that cannot be stored: the message stays where the box was, the code is 2.
TEST(AskVarAnswers, NoRoomAndNoBlock) {
  const std::vector<std::string> foo = {"FOO=1"};
  const std::vector<std::string> v3 = {"FOO=1", "PELMORA_DOS_VERSION=3.20"};
  struct Failure {
    const char* what;
    std::vector<std::string> vars;
    long slack;
    std::string keys;
    int code;
    std::string out;
    // On the screen afterwards (empty: the screen is as it was). The message is written
    // at the cursor inside what was the box's text window: it wraps, and a long one
    // scrolls its start out of the window, so its end is looked for.
    std::string message;
  } failures[] = {
      {"A: no room, the old one stays removed", foo, 0, "\"a long value\" Enter", 2,
       "unset FOO\n", "Insufficient environment space!"},
      {"B: no room, the old one stays removed", v3, 0, "\"a long value\" Enter", 2,
       "unset FOO\n", "Warning! There is not enough environment space to set the variable."},
      {"A: the entry fits with its byte spare", foo, 3, "\"ab\" Enter", 0, exported("FOO", "'AB'"), ""},
      {"A: removal in a full block", foo, 0, "Enter", 0, "unset FOO\n", ""},
      {"A: removal of a missing name in a full block", {}, 0, "Enter", 0, "", ""},
      {"A: no block", foo, -1, "x Enter", 2, "", "Fatal error! Failed to get the arena of the environment."},
      {"B: no block", v3, -1, "x Enter", 2, "", "Fatal error! Failed to get the arena of the environment."},
  };
  for (const Failure& f : failures) {
    const std::string dir = make_temp_dir();
    const RunResult r = askvar_in_block(f.vars, f.slack, NAME_FOO, f.keys, dir + "/s");
    EXPECT_EQ(r.exit_code, f.code) << f.what << "\n" << r.err;
    EXPECT_EQ(r.out, f.out) << f.what;
    Photo end;
    ASSERT_TRUE(end.load(dir + "/s-end.scr")) << f.what;
    std::string screen;
    for (int line = 1; line <= 25; ++line) screen += end.text(1, line, 80);
    if (f.message.empty()) {
      EXPECT_EQ(screen, std::string(2000, ' ')) << f.what;
    } else {
      std::string squeezed;
      for (char c : screen) if (c != ' ') squeezed += c;
      std::string wanted;
      for (char c : f.message) if (c != ' ') wanted += c;
      wanted = wanted.substr(wanted.size() > 24 ? wanted.size() - 24 : 0);
      EXPECT_NE(squeezed.find(wanted), std::string::npos) << f.what << "\n" << end.dump();
    }
  }
}

}  // namespace
