// The screen library on the display model: attributes, text at a position, windows,
// frames and shadows, the console layer, the mouse binding.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/pc/machine.h"
#include "screen/dos.h"
#include "screen/modal_box.h"
#include "screen/mouse.h"
#include "screen/screen.h"
#include "screen/window.h"
#include "test_screen.h"

namespace {

uint8_t ch_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].ch; }
uint8_t attr_at(int col, int line) { return pc::machine().cells[(line - 1) * 80 + col - 1].attr; }

class ScreenTest : public ::testing::Test {
 protected:
  TestScreen screen;
  ScreenSettings& settings = screen.settings;
  void SetUp() override {
    set_video_mode(3);  // whole screen, blanks in 0x07
    pc::machine().mouse = pc::MouseState{};
  }
};

TEST_F(ScreenTest, AttributesOnColourAndMonochromeDisplays) {
  struct Case {
    bool mono;
    uint8_t bg, fg, before, expected;
  } cases[] = {
      {false, 3, 0, 0xFF, 0x30}, {false, 7, 0, 0x5A, 0x70}, {false, 1, 14, 0x00, 0x1E},
      {true, 1, 14, 0x00, 0x10}, {true, 0, 8, 0xFF, 0x07}, {true, 7, 15, 0x00, 0x70},
  };
  for (const auto& c : cases) {
    settings.mono = c.mono;
    uint8_t attr = c.before;
    make_attr(c.bg, c.fg, attr);
    EXPECT_EQ(attr, c.expected) << "bg " << int(c.bg) << " fg " << int(c.fg) << " mono " << c.mono;
  }
}

TEST_F(ScreenTest, MonoColoursDependOnTheProgram) {
  ScreenSettings pelmora;
  pelmora.options.mono_hot_key_fg = 15;
  use_mono_colors(pelmora);
  EXPECT_EQ(pelmora.colors.hot_key_fg, 15);
  EXPECT_EQ(pelmora.colors.bar_bg, 0);
  EXPECT_EQ(pelmora.colors.bar_fg, 7);
  EXPECT_EQ(pelmora.colors.shadow_fg, 8);  // unchanged
  ScreenSettings dirpick;  // DirPick's options
  use_mono_colors(dirpick);
  EXPECT_EQ(dirpick.colors.hot_key_fg, 4);
}

TEST_F(ScreenTest, CursorShapes) {
  cursor_hidden();
  EXPECT_EQ(pc::bios_cursor_shape(), 0x2000);
  cursor_normal();
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0607);
  settings.mono = true;
  set_video_mode(7);
  cursor_normal();
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0B0C);
  set_video_mode(2);
  cursor_normal();
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0607);
  settings.options.mono_underline_cursor = true;  // AskVar's
  cursor_normal();
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0B0C);
  cursor_insert();
  EXPECT_EQ(pc::bios_cursor_shape(), 0x0106);
}

TEST_F(ScreenTest, PutTextAtStopsOnTheWindowEdge) {
  text_window(10, 5, 20, 8);  // 11 columns wide
  put_text_at(9, 1, "abcdef", 6, 0x1E, 0);
  // Columns 9 to 11 of the window are screen columns 18 to 20; "d", "e", "f" fall
  // outside, the cursor stays on the last cell reached and "f" is left there.
  EXPECT_EQ(ch_at(18, 5), 'a');
  EXPECT_EQ(ch_at(19, 5), 'b');
  EXPECT_EQ(ch_at(20, 5), 'f');
  EXPECT_EQ(ch_at(21, 5), ' ');
  EXPECT_EQ(attr_at(20, 5), 0x1E);
  const int x = where_x(), y = where_y();
  put_text_at(2, 2, "zz", 0, 0x1E, 0);  // length 0: nothing written, cursor stays
  EXPECT_EQ(where_x(), x);
  EXPECT_EQ(where_y(), y);
  EXPECT_EQ(ch_at(11, 6), ' ');
}

TEST_F(ScreenTest, PutCharAttrDoesNotMoveTheCursor) {
  goto_xy(80, 25);
  put_char_attr('X', 0x70, 1, 0);
  EXPECT_EQ(ch_at(80, 25), 'X');
  EXPECT_EQ(where_x(), 80);
  EXPECT_EQ(where_y(), 25);
  EXPECT_EQ(ch_at(1, 1), ' ');  // no scroll
}

TEST_F(ScreenTest, OpenWindowGeometryAndShadow) {
  // Text that the shadow will darken.
  goto_xy(41, 6);
  put_char_attr('S', 0x0F, 1, 0);
  goto_xy(12, 13);
  put_char_attr('T', 0x0F, 1, 0);
  open_window(10, 5, 40, 12);
  ConsoleInfo info{};
  get_console_info(info);
  EXPECT_EQ(info.win_left, 12);
  EXPECT_EQ(info.win_top, 6);
  EXPECT_EQ(info.win_right, 38);
  EXPECT_EQ(info.win_bottom, 11);
  EXPECT_EQ(info.attribute, 0x70);
  EXPECT_EQ(ch_at(12, 6), 0xC9);
  EXPECT_EQ(ch_at(38, 6), 0xBB);
  EXPECT_EQ(ch_at(12, 11), 0xC8);
  EXPECT_EQ(ch_at(38, 11), 0xBC);
  EXPECT_EQ(ch_at(13, 6), 0xCD);
  EXPECT_EQ(ch_at(12, 7), 0xBA);
  EXPECT_EQ(ch_at(10, 5), ' ');
  EXPECT_EQ(attr_at(10, 5), 0x70);
  EXPECT_EQ(attr_at(40, 12), 0x70);
  // Shadow bands: columns 41-42 of lines 6-13, line 13 from column 12 to 42.
  for (int line = 6; line <= 13; ++line) {
    EXPECT_EQ(attr_at(41, line), 0x08) << line;
    EXPECT_EQ(attr_at(42, line), 0x08) << line;
  }
  for (int col = 12; col <= 42; ++col) EXPECT_EQ(attr_at(col, 13), 0x08) << col;
  EXPECT_EQ(attr_at(11, 13), 0x07);
  EXPECT_EQ(attr_at(43, 6), 0x07);
  EXPECT_EQ(attr_at(41, 5), 0x07);
  EXPECT_EQ(ch_at(41, 6), 'S');  // still readable, in the shadow colours
  EXPECT_EQ(ch_at(12, 13), 'T');
}

TEST_F(ScreenTest, NoShadowAtTheScreenEdgeAndKeepDrawsNothing) {
  open_window(50, 20, 79, 25);
  EXPECT_EQ(ch_at(52, 21), 0xC9);
  for (int line = 1; line <= 25; ++line) EXPECT_NE(attr_at(80, line), 0x08);
  ScreenImage before{};
  save_screen(before);
  open_window(5, 5, 30, 10, 1);
  ScreenImage after{};
  save_screen(after);
  EXPECT_EQ(before, after);
  ConsoleInfo info{};
  get_console_info(info);
  EXPECT_EQ(info.win_left, 7);
  EXPECT_EQ(info.win_bottom, 9);
}

TEST_F(ScreenTest, DrawFrameNarrowCorners) {
  draw_frame(3, 3, 3, 5, false, 0x07);  // right not greater than left
  EXPECT_EQ(ch_at(3, 3), 0xDA);
  EXPECT_EQ(ch_at(4, 3), 0xBF);
  EXPECT_EQ(ch_at(3, 5), 0xC0);
  EXPECT_EQ(ch_at(4, 5), 0xD9);
}

TEST_F(ScreenTest, ConsoleOutputWrapsAndScrollsInsideTheWindow) {
  text_window(1, 1, 80, 25);
  goto_xy(1, 2);
  put_char_attr('K', 0x07, 1, 0);  // outside the small window: must survive
  text_window(5, 3, 9, 4);         // 5 x 2
  text_attr(0x1F);
  console_printf("abcdefgh\n\rXY");
  // "abcde" fills line 3, "fgh" wraps to line 4, "\n" scrolls the window up.
  EXPECT_EQ(ch_at(5, 3), 'f');
  EXPECT_EQ(ch_at(5, 4), 'X');
  EXPECT_EQ(ch_at(6, 4), 'Y');
  EXPECT_EQ(attr_at(7, 4), 0x1F);
  EXPECT_EQ(ch_at(1, 2), 'K');
  goto_xy(6, 1);  // outside the window: ignored
  EXPECT_EQ(where_x(), 3);
  EXPECT_EQ(where_y(), 2);
}

TEST_F(ScreenTest, SaveRestoreAndStartState) {
  goto_xy(7, 9);
  text_attr(0x1E);
  StartState start{};
  capture_start_state(start);
  EXPECT_EQ(start.cursor_x, 7);
  EXPECT_EQ(start.cursor_y, 9);
  ScreenImage saved{};
  save_screen(saved);
  open_window(10, 5, 40, 12);
  restore_start_state(start);  // same mode: the screen is not cleared
  EXPECT_EQ(ch_at(12, 6), 0xC9);
  ConsoleInfo info{};
  get_console_info(info);
  EXPECT_EQ(info.win_left, 1);
  EXPECT_EQ(info.win_right, 80);
  EXPECT_EQ(info.attribute, 0x1E);
  EXPECT_EQ(where_x(), 7);
  EXPECT_EQ(where_y(), 9);
  restore_screen(saved);
  EXPECT_EQ(ch_at(12, 6), ' ');
}

// A modal box puts back what it covered: the screen, the window, the attribute and the
// cursor; the key or press that closes it is used up and said.
TEST_F(ScreenTest, ModalBoxPutsBackWhatItCovered) {
  struct Case {
    const char* what;
    uint16_t buttons;
    BoxCloser closer;
  } cases[] = {
      {"a key closes it", 0, {0x611E, 0}},
      {"a left press closes it", 1, {0, 1}},
      {"a right press closes it", 2, {0, 2}},
      {"both: the left one", 3, {0, 1}},
  };
  for (const Case& c : cases) {
    set_video_mode(3);
    pc::machine().keys.clear();
    goto_xy(7, 9);
    put_char_attr('K', 0x0F, 1, 0);
    text_attr(0x1E);
    ScreenImage before{};
    save_screen(before);

    ModalBox box;
    box.open(5, 5, 40, 12);
    EXPECT_EQ(ch_at(7, 6), 0xC9) << c.what;
    settings.mouse = pc::machine().mouse.present = c.buttons != 0;
    pc::machine().mouse.buttons = c.buttons;
    pc::push_key(0x611E);
    const BoxCloser closer = box.wait_key_or_button(BOX_ON_PRESS);
    EXPECT_EQ(closer.key, c.closer.key) << c.what;
    EXPECT_EQ(closer.button, c.closer.button) << c.what;
    EXPECT_EQ(pc::machine().keys.size(), c.buttons != 0 ? 1u : 0u) << c.what;
    box.close();

    ScreenImage after{};
    save_screen(after);
    EXPECT_TRUE(before == after) << c.what;
    ConsoleInfo info{};
    get_console_info(info);
    EXPECT_EQ(info.win_left, 1) << c.what;
    EXPECT_EQ(info.win_bottom, 25) << c.what;
    EXPECT_EQ(info.attribute, 0x1E) << c.what;
    EXPECT_EQ(where_x(), 7) << c.what;
    EXPECT_EQ(where_y(), 9) << c.what;
    settings.mouse = false;
    pc::machine().mouse = pc::MouseState{};
  }
}

// The key word: scan code low, character high, from the keyboard buffer to the program.
TEST_F(ScreenTest, ReadKeyGivesTheKeyWord) {
  pc::push_key(0x611E);  // "a"
  pc::push_key(0x0048);  // Up
  pc::push_key(0x002D, true);  // Alt-X
  EXPECT_EQ(read_key(), 0x611E);
  EXPECT_FALSE(alt_key_down());
  EXPECT_EQ(read_key(), 0x0048);
  EXPECT_EQ(read_key(), 0x002D);
  EXPECT_TRUE(alt_key_down());
}

TEST_F(ScreenTest, MouseBinding) {
  EXPECT_FALSE(reset_mouse());  // no driver: every other call leaves the values alone
  pc::machine().mouse.present = true;
  EXPECT_TRUE(reset_mouse());
  struct Case {
    int x, y, col, line;
  } cells[] = {{639, 199, 80, 25}, {0, 0, 1, 1}, {7, 8, 1, 2}};
  for (const auto& c : cells) {
    pc::machine().mouse.x = c.x;
    pc::machine().mouse.y = c.y;
    int col = 0, line = 0;
    read_mouse_cell(col, line);
    EXPECT_EQ(col, c.col);
    EXPECT_EQ(line, c.line);
  }
  pc::machine().mouse.buttons = 3;
  EXPECT_TRUE(left_button_down());
  EXPECT_TRUE(right_button_down());
  pc::machine().mouse.buttons = 0;
  show_mouse(1);
  EXPECT_EQ(pc::machine().mouse.show_count, 0);
  show_mouse(2);
  show_mouse(0);
  EXPECT_EQ(pc::machine().mouse.show_count, -2);
  uint16_t m1 = 0xFFFF, m2 = 1, m3 = 2, m4 = 3, m5 = 4;  // negative function: no call
  EXPECT_EQ(call_mouse_driver(m1, m2, m3, m4, m5), 3);
  EXPECT_EQ(m1, 0xFFFF);
  uint16_t x = 100, y = 50;
  set_mouse_position(x, y);
  uint16_t h = 0, v = 0;
  read_mouse_motion(h, v);
  EXPECT_EQ(pc::machine().mouse.x, 100);
}

TEST(RuntimeTest, LongConversionNarrowedTo16Bits) {
  struct Case {
    const char* text;
    int expected;
  } cases[] = {{"  42", 42}, {"-7x", -7}, {"+3", 3}, {"abc", 0}, {"", 0},
               {"32767", 32767}, {"32768", -32768}, {"65537", 1}, {"300", 300}, {"- 5", 0}};
  for (const auto& c : cases) EXPECT_EQ(to_int16(c.text), c.expected) << c.text;
}

// TakeRow's and RowCount's n: the same reading at full range; no digit, or more than the
// count holds, is refused and leaves the count alone.
TEST(RuntimeTest, CountKeepsFullRangeAndRefusesWhatItCannotHold) {
  struct Case {
    const char* text;
    bool ok;
    int64_t expected;
  } cases[] = {{"  42", true, 42},
               {"-7x", true, -7},
               {"+3", true, 3},
               {"65537", true, 65537},
               {"7751900", true, 7751900},
               {"9223372036854775807", true, INT64_MAX},
               {"-9223372036854775808", true, INT64_MIN},
               {"000000000000000000000000012", true, 12},
               {"9223372036854775808", false, 0},
               {"-9223372036854775809", false, 0},
               {"99999999999999999999", false, 0},
               {"18446744073709551617", false, 0},  // 2^64 + 1: would wrap to 1
               {"abc", false, 0},
               {"", false, 0},
               {"-", false, 0},
               {"- 5", false, 0},
               {"x5", false, 0}};
  for (const auto& c : cases) {
    int64_t n = -99;
    EXPECT_EQ(to_count(c.text, n), c.ok) << c.text;
    EXPECT_EQ(n, c.ok ? c.expected : -99) << c.text;
  }
}

TEST(ColorSettingsTest, EachNameSetsItsOwnMemberAlone) {
  struct Case {
    const char* name;
    uint8_t ColorScheme::*member;
  } cases[] = {{"top_bg", &ColorScheme::top_bg},         {"top_fg", &ColorScheme::top_fg},
               {"window_bg", &ColorScheme::window_bg},   {"window_fg", &ColorScheme::window_fg},
               {"shadow_bg", &ColorScheme::shadow_bg},   {"shadow_fg", &ColorScheme::shadow_fg},
               {"bar_bg", &ColorScheme::bar_bg},         {"bar_fg", &ColorScheme::bar_fg},
               {"hot_key_fg", &ColorScheme::hot_key_fg}, {"mark_fg", &ColorScheme::mark_fg},
               {"scroll_bg", &ColorScheme::scroll_bg},   {"scroll_fg", &ColorScheme::scroll_fg},
               {"backdrop_fg", &ColorScheme::backdrop_fg}};
  const ColorScheme defaults;
  for (const Case& c : cases) {
    // A colour that no member has by default, so the one that changed is plain to see.
    ColorScheme scheme;
    std::string complaints;
    const std::string entry = std::string(c.name) + "=12";
    EXPECT_EQ(set_colors_from(entry.c_str(), scheme, &complaints), 0) << complaints;
    for (const Case& other : cases) {
      const uint8_t want = other.member == c.member ? 12 : defaults.*(other.member);
      EXPECT_EQ(scheme.*(other.member), want) << c.name << " set, " << other.name << " read";
    }
    EXPECT_EQ(scheme.backdrop_char, defaults.backdrop_char) << c.name;
  }
}

// A colour is a decimal number from 0 to 15, of at most two digits ("07" is 7). "015" is
// refused: to a C or shell reader it is octal 13. A bad entry is said and leaves the
// member as it was.
TEST(ColorSettingsTest, AColourIsADecimalFrom0To15) {
  const struct {
    const char* value;
    int color;  // -1: refused
  } cases[] = {{"0", 0}, {"15", 15}, {"07", 7}, {"16", -1}, {"015", -1}, {"99", -1},
               {"", -1}, {"-1", -1}, {"1a", -1}, {"+3", -1}};
  for (const auto& c : cases) {
    ColorScheme scheme;
    const uint8_t before = scheme.window_bg;
    std::string complaints;
    const std::string entry = std::string("window_bg=") + c.value;
    EXPECT_EQ(set_colors_from(entry.c_str(), scheme, &complaints), c.color < 0 ? 1 : 0) << entry;
    EXPECT_EQ(scheme.window_bg, c.color < 0 ? before : c.color) << entry;
    EXPECT_EQ(complaints, c.color < 0 ? "not a colour from 0 to 15: '" + entry + "'\n" : "")
        << entry;
  }
}

TEST(TextTest, Utf8AndCodePage437) {
  EXPECT_EQ(to_screen_text("Caf\xC3\xA9"), "Caf\x82");
  EXPECT_EQ(to_screen_text("\xE2\x95\x90"), "\xCD");      // double horizontal line
  EXPECT_EQ(to_screen_text("\xE2\x82\xAC"), "?");         // no euro sign in the code page
  EXPECT_EQ(to_screen_text("a\x82z"), "a\x82z");          // not UTF-8: taken as it stands
  EXPECT_EQ(from_screen_text("Caf\x82"), "Caf\xC3\xA9");
}

}  // namespace
