// The per-terminal store's file formats and the replies stripped at the end of a run.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/terminal/replies.h"
#include "platform/terminal/store.h"

using namespace pc::term;

TEST(LastScreenFormat, RoundTripAndWhatIsRefused) {
  LastScreen s;
  s.cells[0] = pc::Cell{'A', 0x1E};
  s.cells[pc::SCREEN_CELLS - 1] = pc::Cell{0xDB, 0x70};
  s.line = 25;
  s.col = 3;
  s.lines = 40;
  s.cols = 132;
  s.session = "4711.123456";
  const std::string good = encode_last_screen(s);
  LastScreen back;
  ASSERT_TRUE(decode_last_screen(good, back));
  EXPECT_EQ(back.cells, s.cells);
  EXPECT_EQ(back.line, 25);
  EXPECT_EQ(back.col, 3);
  EXPECT_EQ(back.lines, 40);
  EXPECT_EQ(back.cols, 132);
  EXPECT_EQ(back.session, "4711.123456");

  const std::string cells = good.substr(good.find('\n') + 1);
  const struct {
    const char* what;
    std::string data;
  } refused[] = {
      {"empty", ""},
      {"no header line", cells},
      {"other magic", "PELMORA-SCREEN 9 1 1 25 80 1.2\n" + cells},
      {"a record of no session (an older kit's)", "PELMORA-SCREEN 1 1 1 25 80\n" + cells},
      {"no session", "PELMORA-SCREEN 2 1 1 25 80\n" + cells},
      {"empty session", "PELMORA-SCREEN 2 1 1 25 80 \n" + cells},
      {"two sessions", "PELMORA-SCREEN 2 1 1 25 80 1.2 3.4\n" + cells},
      {"three numbers", "PELMORA-SCREEN 2 1 1 25 1.2\n" + cells},
      {"not a number", "PELMORA-SCREEN 2 1 x 25 80 1.2\n" + cells},
      {"cells cut short", good.substr(0, good.size() - 1)},
      {"cells too many", good + "x"},
  };
  for (const auto& c : refused) {
    LastScreen untouched;
    untouched.line = 7;
    EXPECT_FALSE(decode_last_screen(c.data, untouched)) << c.what;
    EXPECT_EQ(untouched.line, 7) << c.what;
  }
}

TEST(ModesRecordFormat, RoundTripAndWhatIsRefused) {
  ModesRecord r;
  r.pid = 4242;
  r.modes.c_iflag = ICRNL | IXON;
  r.modes.c_cflag = CS8 | CREAD;
  r.modes.c_lflag = ICANON | ECHO;
  r.modes.c_cc[VMIN] = 1;
  r.modes.c_cc[VINTR] = 3;
  cfsetispeed(&r.modes, B38400);
  cfsetospeed(&r.modes, B9600);
  const std::string good = encode_modes(r);
  // Numbers in text, not the structure's bytes: the same on every processor.
  EXPECT_EQ(good.substr(0, good.find('\n') + 1), "PELMORA-MODES 2 4242\n");
  EXPECT_EQ(good.find('\0'), std::string::npos);
  ModesRecord back;
  ASSERT_TRUE(decode_modes(good, back));
  EXPECT_EQ(back.pid, 4242);
  EXPECT_EQ(back.modes.c_iflag, r.modes.c_iflag);
  EXPECT_EQ(back.modes.c_oflag, r.modes.c_oflag);
  EXPECT_EQ(back.modes.c_cflag, r.modes.c_cflag);
  EXPECT_EQ(back.modes.c_lflag, r.modes.c_lflag);
  EXPECT_EQ(back.modes.c_line, r.modes.c_line);
  EXPECT_EQ(cfgetispeed(&back.modes), cfgetispeed(&r.modes));
  EXPECT_EQ(cfgetospeed(&back.modes), cfgetospeed(&r.modes));
  EXPECT_EQ(std::memcmp(back.modes.c_cc, r.modes.c_cc, sizeof r.modes.c_cc), 0);

  const std::string body = good.substr(good.find('\n') + 1);
  const std::string refused[] = {std::string(),           "PELMORA-MODES 2 0\n" + body,
                                 "PELMORA-MODES 2 -5\n" + body, "PELMORA-MODES 2 12\n",
                                 good.substr(0, good.size() - 1), "PELMORA-SCREEN 1 12\n" + body,
                                 // The raw structure of the first version; one number short,
                                 // or one too many; a control character past a byte.
                                 "PELMORA-MODES 1 12\n" + std::string(sizeof(termios), '\1'),
                                 "PELMORA-MODES 2 12\n" + body.substr(0, body.rfind(' ')) + "\n",
                                 "PELMORA-MODES 2 12\n" + body.substr(0, body.size() - 1) + " 0\n",
                                 "PELMORA-MODES 2 12\n" + body.substr(0, body.rfind(' ')) + " 256\n"};
  for (const std::string& bad : refused)
    EXPECT_FALSE(decode_modes(bad, back)) << bad.substr(0, bad.find('\n'));
}

TEST(StripReplies, ReportsGoTypedKeysStay) {
  const struct {
    std::string in, out;
    bool position;
  } cases[] = {
      {"", "", false},
      {"abc", "abc", false},
      {"\x1b[<0;10;5m", "", false},                    // the release of the last click
      {"\x1b[<0;10;5M\x1b[<0;10;5mx", "x", false},     // press and release, then a key
      {"\x1b[M #!", "", false},                         // an X10 report
      {"q\x1b[12;40R", "q", true},                      // typed ahead, then the answer
      {"\x1b[A\x1b[3~", "\x1b[A\x1b[3~", false},        // cursor keys are typed keys
      {"\x1b[<0;10", "\x1b[<0;10", false},              // cut short: left as it is
      {"\x1b[M #", "\x1b[M #", false},
  };
  for (const auto& c : cases) {
    bool seen = false;
    EXPECT_EQ(strip_replies(c.in, seen), c.out) << c.in.size();
    EXPECT_EQ(seen, c.position) << c.in.size();
  }
}

// A session noted as silent (its terminal let a question go unanswered) is not asked again;
// the note says nothing about any other session, and no session (none could be told) is
// never noted.
TEST(SilentSession, NotedForThatSessionOnly) {
  char dir[] = "/tmp/term-store-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string path = std::string(dir) + "/silent-34816";
  EXPECT_FALSE(session_is_silent(path, "100.5000"));
  note_silent_session(path, "100.5000");
  const struct {
    const char* session;
    bool silent;
  } cases[] = {{"100.5000", true}, {"100.5001", false}, {"10.5000", false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(session_is_silent(path, c.session), c.silent) << c.session;
  note_silent_session(path, "");
  EXPECT_TRUE(session_is_silent(path, "100.5000"));
  std::remove(path.c_str());
  rmdir(dir);
}

TEST(SilentSession, NoTerminalNoSession) {
  EXPECT_EQ(session_of(-1), "");
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  EXPECT_EQ(session_of(p[0]), "");
  close(p[0]);
  close(p[1]);
}
