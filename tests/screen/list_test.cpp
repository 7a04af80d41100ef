// One pass of a scrolling list's loop: which input it takes, and what it redraws.
#include <gtest/gtest.h>

#include <string>

#include "platform/pc/machine.h"
#include "screen/keys.h"
#include "screen/list.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "test_screen.h"

namespace {

// A list of 20 items in 5 rows that writes down what the pass asks of it. An action
// ends the loop when it is 100; with cancels, it also sets the current item to -1.
struct Recorder final : ListPolicy {
  // Each call adds its name, its number and a space, so one string comparison checks which calls
  // were made, with what values and in what order.
  std::string log;
  ListInput click{};
  bool cancels = false;
  // Off by default, so the logs of the tests that do not look at follow leave it out.
  bool follows = false;

  Recorder() : ListPolicy(20, 5) {}
  ListInput mouse(uint16_t buttons, ListView&) override {
    log += "mouse" + std::to_string(buttons) + " ";
    return click;
  }
  ListInput key() override {
    // The read is logged even for a key that maps to nothing. Such a key returns an empty input,
    // and the pass then draws nothing.
    const uint16_t key = read_key();
    log += "key ";
    if (key == KEY_DOWN) return ListInput{LIST_DOWN};
    if (key == KEY_UP) return ListInput{LIST_UP};
    if (key == KEY_ENTER) return ListInput{100};
    return ListInput{};
  }
  bool act(const ListInput& in, ListView& view) override {
    log += "act" + std::to_string(in.action) + " ";
    // Changes the view while the pass is under way, as a cancelled list would.
    if (cancels) view.current = -1;
    return in.action == 100;
  }
  void hide_mark(const ListView& v) override { log += "hide" + std::to_string(v.current) + " "; }
  void show_mark(const ListView& v) override { log += "show" + std::to_string(v.current) + " "; }
  void draw_rows(const ListView& v) override { log += "rows" + std::to_string(v.top) + " "; }
  void move_thumb(int from, int to) override {
    log += "thumb" + std::to_string(from) + ">" + std::to_string(to) + " ";
  }
  void follow(const ListView& v) override {
    if (follows) log += "follow" + std::to_string(v.current) + " ";
  }
};

class ListStep : public ::testing::Test {
 protected:
  TestScreen screen;
  void SetUp() override {
    pc::machine().keys.clear();
    pc::machine().mouse = pc::MouseState{};
  }
  void TearDown() override { pc::machine().keys.clear(); }
  // Both the setting and the machine's mouse are switched on. The buttons value of 1 is the number
  // the log shows as "mouse1".
  void press_left() {
    screen.settings.mouse = true;
    pc::machine().mouse.present = true;
    pc::machine().mouse.buttons = 1;
  }
};

TEST_F(ListStep, MovesAndRedrawsOnlyWhatChanged) {
  // In the second row, item 4 is the last of the 5 rows shown from top 0, so Down moves to 5 and
  // the top to 1. The old mark goes first, then the rows are drawn, then the new mark, which the
  // rows would otherwise overwrite.
  struct Case {
    const char* what;
    ListView before;
    uint16_t key;
    ListView after;
    const char* log;
  } cases[] = {
      {"a move inside the window", {1, 0, 4}, KEY_DOWN, {2, 0, 4}, "key hide1 show2 thumb1>2 "},
      {"a move that scrolls redraws the rows", {4, 0, 4}, KEY_DOWN, {5, 1, 5},
       "key hide4 rows1 show5 thumb4>5 "},
      {"a move that cannot be made draws nothing", {0, 0, 4}, KEY_UP, {0, 0, 4}, "key "},
      {"a key of no action draws nothing", {3, 0, 4}, KEY_F5, {3, 0, 4}, "key "},
      {"no key, no mouse: nothing", {3, 0, 4}, KEY_NONE, {3, 0, 4}, ""},
  };
  for (const Case& c : cases) {
    // Called by hand because the fixture runs it only once per test, not per case.
    SetUp();
    Recorder r;
    // KEY_NONE pushes nothing, and the empty log then shows that key is not called without a
    // waiting key.
    if (c.key != KEY_NONE) pc::push_key(c.key);
    ListView view = c.before;
    EXPECT_FALSE(list_step(view, r)) << c.what;
    EXPECT_EQ(view.current, c.after.current) << c.what;
    EXPECT_EQ(view.top, c.after.top) << c.what;
    EXPECT_EQ(r.log, c.log) << c.what;
  }
}

TEST_F(ListStep, AnEndingActionLeavesTheMarkOff) {
  Recorder r;
  r.cancels = true;
  pc::push_key(KEY_ENTER);
  ListView view{3, 0, 4};
  EXPECT_TRUE(list_step(view, r));
  // The action has already set current to -1, yet the mark is hidden at 3: the pass must remember
  // where it was drawn. No show follows.
  EXPECT_EQ(r.log, "key act100 hide3 ");
}

TEST_F(ListStep, ASettledClickLeavesTheKeyForTheNextPass) {
  Recorder r;
  r.follows = true;
  press_left();
  pc::push_key(KEY_DOWN);
  // The true marks the click as settling the pass, so the waiting Down must not be read.
  r.click = ListInput{100, -1, true};
  ListView view{3, 0, 4};
  EXPECT_TRUE(list_step(view, r));
  EXPECT_EQ(r.log, "mouse1 act100 ");
  EXPECT_EQ(pc::machine().keys.size(), 1u);

  // A held scroll arrow does not settle the pass: a waiting key is taken instead.
  r.log.clear();
  // The Down left in the queue above is used now. It replaces the arrow's LIST_UP, so the list
  // goes from 3 to 4 and not to 2.
  r.click = ListInput{LIST_UP};
  view = ListView{3, 0, 4};
  EXPECT_FALSE(list_step(view, r));
  EXPECT_EQ(r.log, "mouse1 key hide3 show4 thumb3>4 follow4 ");
  EXPECT_EQ(view.current, 4);
}

}  // namespace
