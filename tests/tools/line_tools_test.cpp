// The built line tools run on tables of cases: exact bytes on standard output and
// standard error, and the exit code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "program_run.h"

namespace {

using testing_support::RunOptions;
using testing_support::RunResult;
using testing_support::TempDir;

struct Result {
  std::string out;
  std::string err;
  int code = -1;
};

// "t3" and the like. Built by appending: g++ 12 warns falsely about "t" + std::to_string.
std::string numbered(char prefix, int i) {
  std::string name(1, prefix);
  name += std::to_string(i);
  return name;
}

// Runs a tool with arguments, standard input from `in_path` (or /dev/null) and standard
// output collected, or written to `out_path` when given.
Result run(const std::string& tool, const std::vector<std::string>& args, const std::string& in_path = "/dev/null",
           const std::string& out_path = "") {
  RunOptions options;
  options.input_file = in_path;
  options.output_file = out_path;
  options.timeout_ms = 20000;  // never hang a test
  const RunResult r = run_program_with(std::string(TOOLS_BIN_DIR) + "/" + tool, args, options);
  return Result{r.out, r.err, r.signal != 0 ? 128 + r.signal : r.exit_code};
}

const std::string TAKEROW_USAGE =
    "TakeRow v1.00.00\n"
    "Useage:\n\tTakeRow n filespec [N]\n\n"
    "\twhere n is the line from filespec to write to stdout.\n"
    "\tIf a newline is required use the optional N flag\n\n";
const std::string ROWCOUNT_USAGE =
    "\nRowCount v1.00.00\n"
    "Usage:\n\tRowCount filename n\n"
    "\treturns 1 if number of lines in file\n"
    "\texceeds n, otherwise returns 0\n\n";
const std::string ADDTEXT_USAGE =
    "\nUseage:\n\tADDTEXT text filename I|i|A|a\n"
    "\t I - insert with space\n"
    "\t i - insert with no space\n"
    "\t A - append with space\n"
    "\t a - append with no space\n\n";

const std::string X254(254, 'x');
const std::string Y46(46, 'y');
const std::string LONG_LINE = X254 + Y46 + "\n";  // a 300-character line: two pieces

// ---- TakeRow ---------------------------------------------------------------------------

struct TakeCase {
  std::string content;
  std::vector<std::string> args;  // after the file name is put in place of "F"
  std::string out;
};

TEST(TakeRow, WritesTheNthPiece) {
  const std::string three = "one\ntwo\nthree\n";
  const TakeCase cases[] = {
      {three, {"1", "F"}, "one"},
      {three, {"1", "F", "N"}, "one\n"},
      {three, {"1", "F", "n"}, "one\n"},
      {three, {"1", "F", "no"}, "one\n"},
      {three, {"1", "F", "x"}, "one"},
      {three, {"1", "F", "N", "extra"}, "one"},
      {three, {"3", "F", "N"}, "three\n"},
      {three, {"4", "F"}, ""},
      {three, {"4", "F", "N"}, ""},
      {three, {"0", "F", "N"}, ""},
      {three, {"-1", "F", "N"}, ""},
      {three, {"  2", "F"}, "two"},
      {three, {"+2xyz", "F"}, "two"},
      {three, {"65538", "F"}, ""},  // not narrowed to line 2
      {"a\n\nb", {"2", "F"}, ""},
      {"a\n\nb", {"2", "F", "N"}, "\n"},
      {"a\n\nb", {"3", "F"}, "b"},
      {"a\n\nb", {"3", "F", "N"}, "b\n"},
      {"", {"1", "F", "N"}, ""},
      {"one\r\ntwo\r\n", {"1", "F", "N"}, "one\n"},
      {"a\rb\r\n", {"1", "F"}, "a\rb"},
      {"a\nb\x1A" "c\nd\n", {"2", "F"}, "b"},
      {"a\nb\x1A" "c\nd\n", {"3", "F", "N"}, ""},
      {LONG_LINE, {"1", "F"}, X254},
      {LONG_LINE, {"2", "F", "N"}, Y46 + "\n"},
      {LONG_LINE, {"3", "F", "N"}, ""},
      {std::string(253, 'a') + "\r\nb\n", {"1", "F"}, std::string(253, 'a')},
      {std::string(253, 'a') + "\r\nb\n", {"2", "F"}, "b"},
      {X254 + "\r\nb\n", {"2", "F", "N"}, "\n"},
      {std::string("ab\0cd\nef\n", 9), {"1", "F", "N"}, "ab\n"},
      {std::string("ab\0cd\nef\n", 9), {"2", "F"}, "ef"},
  };
  TempDir dir;
  int i = 0;
  for (const TakeCase& c : cases) {
    const std::string path = dir.file(numbered('t', i++), c.content);
    std::vector<std::string> args = c.args;
    args[1] = path;
    const Result r = run("takerow", args);
    EXPECT_EQ(r.out, c.out) << "case " << i - 1 << ": takerow " << c.args[0] << " F ...";
    EXPECT_EQ(r.code, 0) << "case " << i - 1;
    EXPECT_EQ(r.err, "") << "case " << i - 1;
  }
}

TEST(TakeRow, UsageText) {
  TempDir dir;
  const std::string f = dir.file("f", "one\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"5"}, {"?", f}, {"?1", f, "N"}}) {
    const Result r = run("takerow", args);
    EXPECT_EQ(r.out, TAKEROW_USAGE);
    EXPECT_EQ(r.code, 0);
  }
}

// ---- RowCount ----------------------------------------------------------------------------

struct CountCase {
  std::string content;
  std::string n;
  int code;
};

std::string lines(int count, bool last_newline = true) {
  std::string s;
  for (int i = 1; i <= count; ++i) s += "line " + std::to_string(i) + (i < count || last_newline ? "\n" : "");
  return s;
}

TEST(RowCount, ExitCodeTellsWhetherTheCountPassesN) {
  const CountCase cases[] = {
      {"", "0", 1},  // an empty file counts one read
      {"", "1", 0},
      {"", "-1", 1},
      {lines(5), "5", 1},  // five ended lines count six
      {lines(5), "6", 0},
      {lines(5, false), "4", 1},
      {lines(5, false), "5", 0},
      {lines(5), "-3", 1},
      {lines(5), "65542", 0},
      {"a\nb\n\x1A" "c\nd\n", "2", 1},
      {"a\nb\n\x1A" "c\nd\n", "3", 0},
      {"a\r\nb\r\n", "2", 1},
      {"a\r\nb\r\n", "3", 0},
      {LONG_LINE, "2", 1},  // two pieces and the read that meets the end
      {LONG_LINE, "3", 0},
      {X254, "1", 1},  // a full piece does not see the end
      {X254, "2", 0},
      {std::string(253, 'x'), "0", 1},
      {std::string(253, 'x'), "1", 0},
      {lines(32766), "32767", 0},
      {lines(32767), "32767", 1},
      // 70,001 reads: a 16-bit count would wrap to 4,465 and answer 0
      {lines(70000), "32767", 1},
      // n past 16 bits: narrowed, 70,000 would be 4,464 and 70,001 would be 4,465
      {lines(70000), "70000", 1},
      {lines(70000), "70001", 0},
  };
  TempDir dir;
  int i = 0;
  for (const CountCase& c : cases) {
    const std::string path = dir.file(numbered('c', i++), c.content);
    const Result r = run("rowcount", {path, c.n});
    EXPECT_EQ(r.code, c.code) << "case " << i - 1 << ": n " << c.n;
    EXPECT_EQ(r.out, "") << "case " << i - 1;
    EXPECT_EQ(r.err, "") << "case " << i - 1;
  }
}

TEST(RowCount, UsageText) {
  TempDir dir;
  const std::string f = dir.file("f", "one\n");
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {f}, {"?", "x"}, {"?x", "3"}}) {
    const Result r = run("rowcount", args);
    EXPECT_EQ(r.out, ROWCOUNT_USAGE);
    EXPECT_EQ(r.code, 0);
  }
}

// Line 65,537 of a file is itself, not line 1 as a 16-bit n would make it.
TEST(TakeRow, ReachesLinesPast16Bits) {
  TempDir dir;
  const std::string f = dir.file("f", lines(70000));
  for (const char* n : {"65537", "70000"}) {
    const Result r = run("takerow", {n, f, "N"});
    EXPECT_EQ(r.out, std::string("line ") + n + "\n");
    EXPECT_EQ(r.code, 0);
  }
}

// Millions of lines: n = 7,751,900 cut to 16 bits names line 18,652. Empty lines keep
// the file small (under 8 MB) and the run short.
TEST(LineTools, MillionsOfLines) {
  constexpr int64_t TOTAL = 7751900;
  std::string content(TOTAL - 1, '\n');
  content += "last\n";
  TempDir dir;
  const std::string f = dir.file("big", content);
  Result r = run("takerow", {"7751900", f});
  EXPECT_EQ(r.out, "last");
  EXPECT_EQ(r.code, 0);
  // TOTAL ended lines make TOTAL + 1 reads.
  EXPECT_EQ(run("rowcount", {f, "7751901"}).code, 0);
  EXPECT_EQ(run("rowcount", {f, "7751900"}).code, 1);
}

// A count that is no number, or beyond what the count holds, ends as the usage text ends,
// with a line on standard error that names it; the file is not read.
TEST(LineTools, ANumberOutOfRangeIsAUsageError) {
  TempDir dir;
  const std::string f = dir.file("f", "one\ntwo\n");
  for (const std::string n : {"abc", "", "-", "99999999999999999999", "9223372036854775808",
                              "18446744073709551617"}) {
    Result r = run("takerow", {n, f, "N"});
    EXPECT_EQ(r.out, TAKEROW_USAGE) << n;
    EXPECT_EQ(r.err, "takerow: n out of range or not a number: '" + n + "'\n") << n;
    EXPECT_EQ(r.code, 0) << n;
    r = run("rowcount", {f, n});
    EXPECT_EQ(r.out, ROWCOUNT_USAGE) << n;
    EXPECT_EQ(r.err, "rowcount: n out of range or not a number: '" + n + "'\n") << n;
    EXPECT_EQ(r.code, 0) << n;
  }
}

// ---- AddText -------------------------------------------------------------------------------

struct AddCase {
  std::string content;
  std::string text;
  std::string mode;
  std::string out;
};

TEST(AddText, DecoratesEveryPiece) {
  const std::string two = "one\ntwo";
  const AddCase cases[] = {
      {two, "REM", "I", "REM one\nREM two"},
      {two, "REM", "i", "REMone\nREMtwo"},
      {two, "REM", "A", "one REM\ntwo REM\n"},
      {two, ".BAK", "a", "one.BAK\ntwo.BAK\n"},
      {two, "REM", "Insert", "REM one\nREM two"},
      {"\n", "REM", "A", " REM\n"},
      {"\n", "REM", "I", "REM \n"},
      {"", "REM", "I", ""},
      {"", "REM", "A", ""},
      {"a\r\nb\r\n", "REM", "I", "REM a\nREM b\n"},
      {"a\r\nb\r\n", "REM", "a", "aREM\nbREM\n"},
      {"a\nb\x1A" "c\n", "-", "i", "-a\n-b"},
      {LONG_LINE, "REM", "I", "REM " + X254 + "REM " + Y46 + "\n"},
      {LONG_LINE, "REM", "A", X254 + " REM\n" + Y46 + " REM\n"},
      {"x\n", "", "A", "x \n"},
      {std::string("ab\0c\nd\n", 7), "REM", "A", "ab REM\nd REM\n"},
  };
  TempDir dir;
  int i = 0;
  for (const AddCase& c : cases) {
    const std::string path = dir.file(numbered('a', i++), c.content);
    const Result r = run("addtext", {c.text, path, c.mode});
    EXPECT_EQ(r.out, c.out) << "case " << i - 1 << ": mode " << c.mode;
    EXPECT_EQ(r.code, 0) << "case " << i - 1;
    EXPECT_EQ(r.err, "") << "case " << i - 1;
  }
}

TEST(AddText, UsageText) {
  TempDir dir;
  const std::string f = dir.file("f", "one\ntwo\nthree\n");
  // A mode other than the four letters writes the usage text once, whatever the file.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"REM", f}, {"?REM", f, "I"}, {"REM", f, "x"}, {"REM", f, ""},
        {"REM", dir.path() + "/missing", "Q"}}) {
    const Result r = run("addtext", args);
    EXPECT_EQ(r.out, ADDTEXT_USAGE);
    EXPECT_EQ(r.code, 0);
  }
}

// ---- TickQuote -----------------------------------------------------------------------------

TEST(TickQuote, MarksTheSpecialCharacters) {
  struct Case {
    std::string in, out;
  };
  const std::string pct300(300, '%');
  std::string pct300_marked;
  for (int i = 0; i < 300; ++i) pct300_marked += "`%";
  const Case cases[] = {
      {"50%|<x>\n", "50`%`|`<x`>\n"},
      {"", ""},
      {"no newline <", "no newline `<"},
      {"a`b\n", "a`b\n"},
      {pct300 + "\n", pct300_marked + "\n"},
      {"a%\r\nb\r\n", "a`%\nb\n"},
      {"a\rb\n", "a\rb\n"},
      {"a%\nb\x1A%c\n", "a`%\nb"},
      {std::string("ab\0cd%\nef%\n", 11), "abef`%\n"},
      // the zero byte drops the rest of the first 254-character piece only
      {std::string(10, 'a') + std::string(1, '\0') + std::string(300, 'b') + "\n",
       std::string(10, 'a') + std::string(57, 'b') + "\n"},
  };
  TempDir dir;
  int i = 0;
  for (const Case& c : cases) {
    const std::string path = dir.file(numbered('q', i++), c.in);
    const Result r = run("tickquote", {"ignored", "?"}, path);
    EXPECT_EQ(r.out, c.out) << "case " << i - 1;
    EXPECT_EQ(r.code, 0) << "case " << i - 1;
    EXPECT_EQ(r.err, "") << "case " << i - 1;
  }
}

// ---- failures ------------------------------------------------------------------------------

TEST(LineTools, FileThatCannotBeOpenedEndsWithTwo) {
  TempDir dir;
  const std::string missing = dir.path() + "/missing.txt";
  struct Case {
    std::string tool;
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {"takerow", {"1", missing}, "takerow: cannot open '" + missing + "': No such file or directory\n"},
      {"takerow", {"0", missing, "N"}, "takerow: cannot open '" + missing + "': No such file or directory\n"},
      {"rowcount", {missing, "3"}, "rowcount: cannot open '" + missing + "': No such file or directory\n"},
      {"addtext", {"REM", missing, "I"}, "addtext: cannot open '" + missing + "': No such file or directory\n"},
      {"rowcount", {dir.path(), "3"}, "rowcount: cannot open '" + dir.path() + "': Is a directory\n"},
  };
  for (const Case& c : cases) {
    const Result r = run(c.tool, c.args);
    EXPECT_EQ(r.code, 2) << c.tool;
    EXPECT_EQ(r.out, "") << c.tool;
    EXPECT_EQ(r.err, c.err);
  }
}

// A full disk is not success: the tools that write end with 2 and say why.
TEST(LineTools, WriteErrorIsNotSuccess) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  TempDir dir;
  const std::string f = dir.file("f", "one%\ntwo\n");
  struct Case {
    std::string tool;
    std::vector<std::string> args;
  };
  const Case cases[] = {
      {"takerow", {"1", f, "N"}},
      {"takerow", {}},
      {"rowcount", {}},
      {"addtext", {"REM", f, "I"}},
      {"tickquote", {}},
  };
  for (const Case& c : cases) {
    const Result r = run(c.tool, c.args, f, "/dev/full");
    EXPECT_EQ(r.code, 2) << c.tool;
    EXPECT_EQ(r.err, c.tool + ": write error: No space left on device\n");
  }
}

TEST(TickQuote, UnreadableInputIsNotSuccess) {
  TempDir dir;
  const Result r = run("tickquote", {}, dir.path());  // a folder as standard input
  EXPECT_EQ(r.code, 2);
  EXPECT_EQ(r.err, "tickquote: cannot read standard input: Is a directory\n");
}

}  // namespace
