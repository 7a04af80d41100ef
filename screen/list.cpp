// The scrolling list's rules and its loop's pass.
#include "screen/list.h"

#include <algorithm>

#include "screen/dos.h"
#include "screen/mouse.h"

ListView start_view(int first_item, int item_count, int rows) {
  ListView view{0, 0, -1};
  if (item_count <= 0) return view;
  const int shown = std::clamp(rows, 1, item_count);
  // A starting item beyond either end of the list starts on the nearest item.
  const int current = std::clamp(first_item, 0, item_count - 1);
  int top = current;
  int bottom = top + shown - 1;
  if (bottom > item_count - 1) {
    bottom = item_count - 1;
    top = bottom - shown + 1;
  }
  view.current = current;
  view.top = top;
  view.bottom = bottom;
  return view;
}

bool move_selection(int action, int item_count, int rows, ListView& view) {
  if (item_count <= 0) return true;
  const int last = item_count - 1;
  // A window taller than the list shows it all; it pages by the list's length.
  const int page = std::clamp(rows, 1, item_count);
  int current = view.current, top = view.top, bottom = view.bottom;
  switch (action) {
    case LIST_UP:
      if (current <= 0) return true;
      --current;
      if (current < top) --top, --bottom;
      break;
    case LIST_DOWN:
      if (current >= last) return true;
      ++current;
      if (current > bottom) ++top, ++bottom;
      break;
    case LIST_PAGE_UP:
      if (current <= 0) return true;
      // The first press goes to the first row shown, the next one pages.
      if (top > 0 && current == top) {
        top = std::max(top - page, 0);
        bottom = top + page - 1;
      }
      current = top;
      break;
    case LIST_PAGE_DOWN:
      if (current >= last) return true;
      if (bottom < last && current == bottom) {
        top += page;
        bottom = top + page - 1;
        if (bottom > last) {
          bottom = last;
          top = item_count - page;
        }
      }
      current = bottom;
      break;
    case LIST_HOME:
      if (current <= 0) return true;
      current = 0;
      top = 0;
      bottom = page - 1;
      break;
    case LIST_END:
      if (current >= last) return true;
      bottom = last;
      top = item_count - page;
      current = last;
      break;
    default:
      return false;
  }
  view.current = current;
  view.top = top;
  view.bottom = bottom;
  return false;
}

int scroll_thumb_row(int item_count, int rows, int k) {
  if (rows < 2) return 0;
  const float n = static_cast<float>(item_count);
  const float r = static_cast<float>(rows);
  // The counts and the constants are single-precision values, but the scale, the quotient
  // and the sum all stay in the coprocessor's extended precision; only the truncation
  // ends it. A scale rounded to single precision would lift the thumb a row wherever the
  // item falls exactly on a row boundary (96 items on 10 rows: item 32).
  const long double scale = static_cast<long double>(n) / (static_cast<long double>(r) +
                                                           static_cast<long double>(-1.0f));
  int p = static_cast<int>(static_cast<long double>(static_cast<float>(k)) / scale +
                           static_cast<long double>(3.0f));
  if (p >= rows + 1 && k < item_count - 1) p = p - 1;
  // Two rows make the rule above lift the thumb onto the up arrow; the track is rows 3 to
  // rows + 1 whatever the numbers say.
  return std::clamp(p, 3, rows + 1);
}


bool list_step(ListView& view, ListPolicy& policy) {
  const ListView before = view;
  ListInput input;
  policy.rest_cursor(view);
  if (const uint16_t buttons = mouse_buttons()) input = policy.mouse(buttons, view);
  if (!input.settled && key_waiting()) input = policy.key();

  bool done = false;
  if (is_list_move(input.action)) {
    if (move_selection(input.action, policy.item_count, policy.rows, view)) beep();
  } else if (input.action != LIST_NONE) {
    done = policy.act(input, view);
  }

  if (view.current != before.current) {
    show_pointer(false);
    policy.hide_mark(before);
    if (view.top != before.top) policy.draw_rows(view);
    if (!done) {
      policy.show_mark(view);
      if (policy.item_count > policy.rows) policy.move_thumb(before.current, view.current);
      policy.follow(view);
      show_pointer(true);
    }
  }
  return done;
}
