// One pass of a scrolling list's loop: which input it takes, and what it redraws.
#include <gtest/gtest.h>

#include <string>

#include "platform/machine.h"
#include "screen/keys.h"
#include "screen/list.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace {

// A list of 20 items in 5 rows that writes down what the pass asks of it.
struct Recorder {
  std::string log;
  ListInput click{};
  ListPolicy policy;

  Recorder() {
    policy.item_count = 20;
    policy.rows = 5;
    policy.mouse = [this](uint16_t buttons, ListView&) {
      log += "mouse" + std::to_string(buttons) + " ";
      return click;
    };
    policy.key = [this] {
      const uint16_t key = read_key();
      log += "key ";
      if (key == KEY_DOWN) return ListInput{LIST_DOWN};
      if (key == KEY_UP) return ListInput{LIST_UP};
      if (key == KEY_ENTER) return ListInput{100};
      return ListInput{};
    };
    policy.act = [this](const ListInput& in, ListView&) {
      log += "act" + std::to_string(in.action) + " ";
      return in.action == 100;
    };
    policy.hide_mark = [this](const ListView& v) { log += "hide" + std::to_string(v.current) + " "; };
    policy.show_mark = [this](const ListView& v) { log += "show" + std::to_string(v.current) + " "; };
    policy.draw_rows = [this](const ListView& v) { log += "rows" + std::to_string(v.top) + " "; };
    policy.move_thumb = [this](int from, int to) {
      log += "thumb" + std::to_string(from) + ">" + std::to_string(to) + " ";
    };
  }
};

class ListStep : public ::testing::Test {
 protected:
  void SetUp() override {
    pc::machine().keys.clear();
    pc::machine().mouse = pc::MouseState{};
    mouse_present = false;
  }
  void TearDown() override { pc::machine().keys.clear(); }
  static void press_left() {
    mouse_present = true;
    pc::machine().mouse.present = true;
    pc::machine().mouse.buttons = 1;
  }
};

TEST_F(ListStep, MovesAndRedrawsOnlyWhatChanged) {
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
    SetUp();
    Recorder r;
    if (c.key != KEY_NONE) pc::push_key(c.key);
    ListView view = c.before;
    EXPECT_FALSE(list_step(view, r.policy)) << c.what;
    EXPECT_EQ(view.current, c.after.current) << c.what;
    EXPECT_EQ(view.top, c.after.top) << c.what;
    EXPECT_EQ(r.log, c.log) << c.what;
  }
}

TEST_F(ListStep, AnEndingActionLeavesTheMarkOff) {
  Recorder r;
  r.policy.act = [&r](const ListInput& in, ListView& view) {
    r.log += "act" + std::to_string(in.action) + " ";
    view.current = -1;  // a cancel
    return true;
  };
  pc::push_key(KEY_ENTER);
  ListView view{3, 0, 4};
  EXPECT_TRUE(list_step(view, r.policy));
  EXPECT_EQ(r.log, "key act100 hide3 ");
}

TEST_F(ListStep, ASettledClickLeavesTheKeyForTheNextPass) {
  Recorder r;
  r.policy.follow = [&r](const ListView& v) { r.log += "follow" + std::to_string(v.current) + " "; };
  press_left();
  pc::push_key(KEY_DOWN);
  r.click = ListInput{100, -1, true};
  ListView view{3, 0, 4};
  EXPECT_TRUE(list_step(view, r.policy));
  EXPECT_EQ(r.log, "mouse1 act100 ");
  EXPECT_EQ(pc::machine().keys.size(), 1u);

  // A held scroll arrow does not settle the pass: a waiting key is taken instead.
  r.log.clear();
  r.click = ListInput{LIST_UP};
  view = ListView{3, 0, 4};
  EXPECT_FALSE(list_step(view, r.policy));
  EXPECT_EQ(r.log, "mouse1 key hide3 show4 thumb3>4 follow4 ");
  EXPECT_EQ(view.current, 4);
}

}  // namespace
