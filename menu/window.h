// The menu window: frame, title, close box, item rows, selection bar or pointer, and the
// scroll bar with its thumb. Positions are relative to the text window that
// draw_menu_window leaves in force, whose cell (1, 1) is the frame's top-left corner.
#pragma once

#include <cstdint>

#include "menu/menu.h"
#include "screen/list.h"
#include "screen/window.h"  // draw_close_box

// Moves and trims a window that would not lie on the 80 x 25 screen so that it does:
// rows above 20 shrink to 20 (the window scrolls instead), a text area wider than 72
// shrinks to 72, and the window moves left or up as far as it must, never left of
// column 1 or above line 1. Every later position (clicks, clock, key bar) follows.
// The backdrop's title line (line 1) and the key bar (line 25) are not the window's:
// with either shown, the window and its shadow line stay between them, rows shrinking
// further where they must.
void fit_menu_window(Menu& menu);

// Makes the menu frame's rectangle the text window again (after the key bar, help or the
// about box worked in another one).
void select_menu_frame(const Menu& menu);

void draw_menu_window(const Menu& menu);
void draw_items(const Menu& menu, int first, int end);
void draw_scroll_bar(const Menu& menu);
void move_scroll_thumb(const Menu& menu, int from_item, int to_item);
void show_bar(const Menu& menu, int item, int x, int y, int top);
// The cursor to the item's row y: on its hot key, else on its first character.
void rest_cursor_on(const Menu& menu, int item, int y);
void hide_bar(const Menu& menu, int item, int x, int y, int top);

// Where the title text starts on the top frame line (window column) for a title of
// title_chars characters; the title is cut so that it stays between the corners.
int title_column(int text_width, int title_chars);

// The window's drawing for a list pass: the bar (none without it), the cursor resting on
// the current item, the rows and the thumb. The selection loop and the help viewer both
// show their list this way, each adding its own input and actions.
class MenuWindowList : public ListPolicy {
 public:
  MenuWindowList(const Menu& menu, bool bar)
      : ListPolicy(menu.item_count, menu.rows), window_(menu), bar_(bar) {}
  void hide_mark(const ListView& view) override;
  void show_mark(const ListView& view) override;
  void rest_cursor(const ListView& view) override;
  void draw_rows(const ListView& view) override;
  void move_thumb(int from_item, int to_item) override;

 protected:
  ~MenuWindowList() = default;

 private:
  const Menu& window_;
  bool bar_;
};
