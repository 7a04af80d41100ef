// A scrolling list as the programs show one (the menu, the help viewer, DirPick's file
// list): the view over the items, the selection's moves with their page rules, the scroll
// bar thumb's row, and list_step, one pass of a list's loop, with a small policy for what
// differs between lists (how input maps to actions, what the owner does with the actions
// that are not moves, and how the list is drawn).
#pragma once

#include <cstdint>

// The selection's moves, as action codes (a program numbers its own actions around them;
// 0 is no action).
enum ListMove : int {
  LIST_NONE = 0,
  LIST_UP = 1,
  LIST_DOWN = 2,
  LIST_PAGE_UP = 3,
  LIST_PAGE_DOWN = 4,
  LIST_HOME = 5,
  LIST_END = 6,
};
constexpr bool is_list_move(int action) { return action >= LIST_UP && action <= LIST_END; }

// The part of the list the window shows and the current item, from 0. bottom is below top
// when there are no items.
struct ListView {
  int32_t current;
  int32_t top;
  int32_t bottom;
};

// The view a list starts with: the starting item (clamped into the list) in the first row
// unless that would leave rows empty at the end.
ListView start_view(int first_item, int item_count, int rows);

// Carries out a move (LIST_UP ... LIST_END) on the view. True when the move is not
// possible and the bell is due; the view is then unchanged. A window taller than the list
// pages by the list's length. Any other action: false, the view unchanged.
bool move_selection(int action, int item_count, int rows, ListView& view);

// The scroll bar's track row (window line, the up arrow on line 2) of the thumb for item
// k of item_count shown in rows rows; 0 when the track has no row.
int scroll_thumb_row(int item_count, int rows, int k);

// One input mapped to an action. item is the item a key picks by itself (a menu's hot
// key), -1 for none. settled marks a finished click, acted on in the same pass: the key
// test is skipped (it could rest until the next second before the result shows) and a key
// typed meanwhile waits for the next pass.
struct ListInput {
  int action = LIST_NONE;
  int item = -1;
  bool settled = false;
};

// What differs between lists, as an interface the compiler holds: a list's owner
// implements every member but follow and rest_cursor, which do nothing unless overridden.
class ListPolicy {
 public:
  ListPolicy(int item_count, int rows) : item_count(item_count), rows(rows) {}
  ListPolicy(const ListPolicy&) = delete;
  ListPolicy& operator=(const ListPolicy&) = delete;

  const int item_count;
  const int rows;
  // The mouse: called when a button is down at the start of the pass (bit 0 left, bit 1
  // right). May move view.current itself (a click on a row), which the pass then shows.
  virtual ListInput mouse(uint16_t buttons, ListView& view) = 0;
  // A key is waiting: reads it and maps it.
  virtual ListInput key() = 0;
  // An action that is not a move (nor LIST_NONE): true when it ends the loop. May set
  // view.current (the item chosen, or a code the owner gives back).
  virtual bool act(const ListInput& input, ListView& view) = 0;
  // Drawing, with the pointer hidden: the selection mark off and on at the view's current
  // item, the rows the view shows, the thumb moved from one item's row to another's (only
  // for a list longer than its window), and whatever else follows the selection.
  virtual void hide_mark(const ListView& view) = 0;
  virtual void show_mark(const ListView& view) = 0;
  virtual void draw_rows(const ListView& view) = 0;
  virtual void move_thumb(int from_item, int to_item) = 0;
  virtual void follow(const ListView& /*view*/) {}
  // Puts the (hidden) cursor on the current item before the pass reads the mouse and the
  // keys, so a screen reader that follows the terminal's cursor reads that item.
  virtual void rest_cursor(const ListView& /*view*/) {}

 protected:
  ~ListPolicy() = default;
};

// One pass of a list's loop: reads the mouse and then, unless a click settled the pass,
// a waiting key; carries out a move (the bell when it cannot be made) or hands any other
// action to policy.act; then shows a changed selection: the mark leaves the old item, the
// rows are redrawn when the view scrolled and, unless the loop ends, the mark, the thumb
// and what follows the selection come to the new one. True when act ended the loop.
bool list_step(ListView& view, ListPolicy& policy);
