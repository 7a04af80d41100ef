// The selection loop: shows the menu, moves the selection on keys and clicks, and ends
// with the exit code of the choice.
//
// The loop polls the mouse buttons and the keyboard on every pass and refreshes the clock
// at its end. The key test may rest while nothing happens (until input, the next whole
// second, or a short repeat interval while a button is held), so an idle menu sleeps, its
// clock still ticks each second and a held scroll arrow repeats at a steady pace.
#include "menu/loop.h"

#include "menu/about.h"
#include "menu/help.h"
#include "menu/input.h"
#include "menu/screen_file.h"
#include "menu/statusbar.h"
#include "menu/window.h"
#include "screen/dos.h"
#include "screen/list.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace {

// The menu's own list: its input, its actions and the status text that follows the bar.
class SelectionList final : public MenuWindowList {
 public:
  SelectionList(Menu& menu, bool bar, ClockMode clock_style, bool& clock_on)
      : MenuWindowList(menu, bar), menu_(menu), clock_style_(clock_style), clock_on_(clock_on) {}

  ListInput mouse(uint16_t buttons, ListView& v) override {
    // The right button asks for help at once; the help page waits for its release.
    return buttons & 1 ? click_action(menu_, v) : ListInput{ACT_HELP, -1, true};
  }
  ListInput key() override { return key_action(menu_); }
  bool act(const ListInput& input, ListView& v) override {
    switch (input.action) {
      case ACT_CLOCK:
        clock_on_ = !clock_on_;
        draw_clock(menu_, clock_on_ ? clock_style_ : CLOCK_FRAME);
        return false;
      case ACT_CHOOSE:
        if (input.item >= 0) v.current = input.item;  // a hot key
        return true;
      case ACT_CANCEL:
        v.current = -1;
        return true;
      case ACT_HELP:
      case ACT_ABOUT:
        show_pointer(false);
        if (input.action == ACT_HELP) show_help_page(menu_, v.current);
        else show_about_box(menu_);
        select_menu_frame(menu_);
        show_pointer(true);
        return false;
      case ACT_ALT_X:
        v.current = menu_.alt_x_code;
        return true;
      case ACT_BELL:
        beep();
        return false;
      default:  // ACT_MOVED: the click has moved current already
        return false;
    }
  }
  void follow(const ListView& v) override {
    if (menu_.options & FLAG_STATUS_BAR) update_status_text(menu_, v.current);
  }

 private:
  Menu& menu_;
  ClockMode clock_style_;
  bool& clock_on_;
};

}  // namespace

int run_menu(Menu& menu) {
  ScreenImage saved{};
  cursor_hidden();
  save_screen(saved);
  if (menu.options & FLAG_SAVE_SCREEN) write_screen_file(menu.screen_file, saved);
  if (menu.options & FLAG_GET_SCREEN) read_screen_file(menu.screen_file);

  if (menu.last_item) menu.first_item = static_cast<int16_t>(menu.item_count - 1);
  fit_menu_window(menu);
  const ClockMode clock_style = clock_style_for(menu.text_width);
  const bool scrolling = menu.item_count > menu.rows;
  const bool has_items = menu.item_count > 0;
  ListView view = start_view(menu.first_item, menu.item_count, menu.rows);

  if (!menu.no_redraw && (menu.options & FLAG_BACKDROP)) draw_backdrop(menu.backdrop_text);
  draw_menu_window(menu);
  draw_items(menu, view.top, view.bottom + 1);
  if (scrolling) move_scroll_thumb(menu, 0, view.current);
  if (menu.beep) beep();
  // /Message never shows a bar; a menu without items has nothing to put it on.
  const bool bar = !menu.message && has_items;
  if (bar) show_bar(menu, view.current, 2, view.current - view.top + 3, view.top);
  bool clock_on = false;
  if (menu.options & FLAG_CLOCK) {
    clock_on = true;
    draw_clock(menu, clock_style);
  }
  if (menu.options & FLAG_STATUS_BAR) draw_key_bar(menu, view.current);
  show_pointer(true);

  SelectionList list(menu, bar, clock_style, clock_on);
  bool done = menu.no_wait != 0;
  while (!done) {
    done = list_step(view, list);
    if (clock_on) draw_clock(menu, CLOCK_TIME);
  }

  show_pointer(false);
  draw_close_box(false);
  if (!menu.keep) {
    restore_screen(saved);
    cursor_normal();
  }
  return result_code(menu, view.current);
}
