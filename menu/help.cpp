// Help for the current item. The built-in page explains the menu; from it (or at once,
// for an item that asks for it) the user reaches the item's own help: a help file shown in
// a viewer that is itself a small menu, one line of the file per item, moved through with
// the menu's own keys, clicks and drawing, or the external help program.
#include "menu/help.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "menu/about.h"
#include "menu/input.h"
#include "menu/window.h"
#include "screen/dos.h"
#include "screen/list.h"
#include "screen/modal_box.h"
#include "screen/mouse.h"
#include "screen/screen.h"

namespace {

constexpr int PAGE_WIDTH = HELP_PAGE_CELLS;
constexpr const char* PAGE_TEXT[] = {
    "Cursor Movement:",
    "",
    "   Use the arrow keys, Page Up, Page Down, Home, and End",
    "   to postion the cursor. If using a mouse, left-click on",
    "   the desired item. If a scroll bar is present on the",
    "   right of the panel, more items are available off-",
    "   panel. Left-clicking on the scroll bar will also step",
    "   through the list.",
    "",
    "",
    "Item selection:",
    "",
    "   When the cursor bar rests on the item  you wish to",
    "   activate, press the Enter key, or left-click with the",
    "   mouse.",
    "",
};

// The page's box, and where its texts and click areas lie (screen coordinates).
constexpr int PAGE_LEFT = 8, PAGE_TOP = 3, PAGE_RIGHT = 72, PAGE_BOTTOM = 22;
constexpr int PAGE_FRAME_LEFT = PAGE_LEFT + 2, PAGE_FRAME_TOP = PAGE_TOP + 1;
constexpr int PAGE_HINT_LINE = PAGE_BOTTOM - 1;
constexpr const char HELP_TAB[] = "\265 Help \306";
constexpr const char MORE_HINT[] = "\265 F1 more    Esc exit help \306";
constexpr const char ESC_HINT[] = "\265 Press `Esc' to exit help \306";

// Every line is drawn text_width + 2 cells wide: padding to that leaves no cell undefined.
constexpr int HELP_ITEM_CELLS = HELP_TEXT_WIDTH + 2;

// The rectangle the viewer covers with its window and shadow.
constexpr int VIEW_SAVE_LEFT = 11, VIEW_SAVE_TOP = 5, VIEW_SAVE_RIGHT = 75, VIEW_SAVE_BOTTOM = 24;

// Column and line of the screen as positions in the page's text window.
int page_x(int column) { return column - PAGE_FRAME_LEFT + 1; }
int page_y(int line) { return line - PAGE_FRAME_TOP + 1; }

void put_screen_text(int column, int line, const char* text, uint8_t attr) {
  put_text_at(page_x(column), page_y(line), text, static_cast<int>(std::strlen(text)), attr, 0);
}

bool has_external_help(const Menu& menu, int current) {
  return menu.help_program[0] != '\0' && menu.help_arg[current][0] != '\0';
}

bool has_own_help(const Menu& menu, int current) {
  return has_external_help(menu, current) || menu.help_file[current][0] != '\0';
}

void draw_help_page(ModalBox& box, bool has_more) {
  const uint8_t attr = window_attr();
  box.open(PAGE_LEFT, PAGE_TOP, PAGE_RIGHT, PAGE_BOTTOM);
  put_screen_text(11, PAGE_FRAME_TOP, HELP_TAB, attr);
  if (has_more) {
    put_screen_text(39, PAGE_HINT_LINE, MORE_HINT, attr);
    uint8_t key_attr = 0;
    make_attr(colors().window_bg, colors().hot_key_fg, key_attr);
    put_screen_text(41, PAGE_HINT_LINE, "F1", key_attr);
    put_screen_text(52, PAGE_HINT_LINE, "Esc", key_attr);
  } else {
    put_screen_text(39, PAGE_HINT_LINE, ESC_HINT, attr);
  }
  int line = PAGE_FRAME_TOP + 1;
  for (const char* text : PAGE_TEXT) {
    char padded[PAGE_WIDTH + 1];
    std::memset(padded, ' ', PAGE_WIDTH);
    std::memcpy(padded, text, std::strlen(text));
    padded[PAGE_WIDTH] = '\0';
    put_screen_text(11, line++, padded, attr);
  }
}

// What the page makes of input: stay, close, or close and go on to the item's help.
enum PageOutcome { PAGE_STAY, PAGE_CLOSE, PAGE_MORE };

PageOutcome page_click(const Cell& release, bool has_more) {
  if (release.line != PAGE_HINT_LINE) return PAGE_STAY;
  if (has_more) {
    if (release.col >= 41 && release.col <= 47) return PAGE_MORE;  // "F1 more"
    if (release.col >= 52 && release.col <= 64) return PAGE_CLOSE;  // "Esc exit help"
    return PAGE_STAY;
  }
  return release.col >= 41 && release.col <= 64 ? PAGE_CLOSE : PAGE_STAY;
}

PageOutcome run_help_page(Menu& menu, bool has_more) {
  for (;;) {
    const uint16_t buttons = mouse_buttons();
    if (buttons & 1) {
      const PageOutcome outcome = page_click(wait_button_release(), has_more);
      if (outcome != PAGE_STAY) return outcome;
    }
    if (buttons & 2) {
      wait_right_release();
      if (has_more) return PAGE_MORE;
    }
    if (key_waiting()) {
      const int action = key_action(menu).action;
      if (action == ACT_CANCEL) return PAGE_CLOSE;
      // An item without help of its own only closes the page.
      if (action == ACT_HELP) return PAGE_MORE;
    }
  }
}

// Enough bytes of a line for the widest field, whatever its UTF-8 characters.
constexpr std::size_t LINE_BYTES_KEPT = 4 * TITLE_SIZE;

// Reads one line whole, without its line end, however long it is; only its first
// LINE_BYTES_KEPT bytes are kept, so a file without line ends cannot fill the memory.
// NUL bytes become blanks: the record's strings end at the first NUL. False at the end of
// the file.
bool read_help_line(TextFile& file, std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    char buffer[256];
    std::size_t length = 0;
    if (!file.read_line(buffer, sizeof buffer, &length)) break;
    any = true;
    const bool line_end = length > 0 && buffer[length - 1] == '\n';
    if (line.size() < LINE_BYTES_KEPT) line.append(buffer, line_end ? length - 1 : length);
    if (line_end) break;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  std::replace(line.begin(), line.end(), '\0', ' ');
  return any;
}

// The line as screen text, cut to what its field holds.
std::string screen_line(const std::string& line, std::size_t cells) {
  std::string text = to_screen_text(line);
  if (text.size() > cells) text.resize(cells);
  return text;
}

// The viewer's list: the menu's keys and clicks, none of which chooses anything.
class HelpViewerList final : public MenuWindowList {
 public:
  explicit HelpViewerList(Menu& help) : MenuWindowList(help, true), help_(help) {}

  ListInput mouse(uint16_t buttons, ListView& v) override {
    // The right button is not waited for: held, it beeps on every pass.
    return buttons & 1 ? click_action(help_, v) : ListInput{ACT_HELP};
  }
  ListInput key() override {
    const ListInput input = key_action(help_);
    // A key that would choose a menu's item by its hot key does nothing here.
    return input.item >= 0 ? ListInput{} : input;
  }
  bool act(const ListInput& input, ListView&) override {
    switch (input.action) {
      case ACT_CHOOSE:
      case ACT_CANCEL:
      case ACT_ALT_X:
        return true;
      case ACT_HELP:
      case ACT_BELL:
        beep();
        return false;
      case ACT_ABOUT:
        show_pointer(false);
        show_about_box(help_);
        select_menu_frame(help_);
        show_pointer(true);
        return false;
      default:  // ACT_CLOCK, ACT_MOVED (the click has moved the line already)
        return false;
    }
  }

 private:
  Menu& help_;
};

}  // namespace

std::span<const char* const> help_page_text() { return PAGE_TEXT; }

int show_help_page(Menu& menu, int current) {
  if (current < 0 || current >= MAX_ITEMS) current = 0;
  // The right button may have asked for help: it must be up before the page reads it.
  if (mouse_present()) wait_right_release();
  const bool has_more = has_own_help(menu, current);

  ModalBox box;
  if (has_more && menu.help_direct[current]) {
    get_item_help(menu, current);
  } else {
    draw_help_page(box, has_more);
    show_pointer(true);
    if (run_help_page(menu, has_more) == PAGE_MORE) get_item_help(menu, current);
  }
  box.close();
  cursor_to_exit_line(menu);
  show_pointer(true);
  return HELP_OK;
}

int get_item_help(Menu& menu, int current) {
  if (current < 0 || current >= MAX_ITEMS) return HELP_OK;
  if (has_external_help(menu, current)) return run_external_help(menu, current);
  if (menu.help_file[current][0] != '\0') view_help_file(menu, current);
  return HELP_OK;
}

int view_help_file(Menu& menu, int current) {
  // A full record, built and dropped for every viewing.
  Menu help;
  init_menu(help);
  if (load_help_file(menu.help_file[current], help) == HELP_CANNOT_OPEN) return HELP_CANNOT_OPEN;
  help.options = 0;
  help.column = HELP_COLUMN;
  help.line = HELP_LINE;
  help.first_item = 0;
  help.exit_line = SCREEN_LINES;
  help.alt_x_code = 0;
  help.rows = HELP_ROWS;
  help.text_width = HELP_TEXT_WIDTH;
  help.no_bar = 1;
  run_help_viewer(help);
  return HELP_OK;
}

int load_help_file(const char* stored_name, Menu& help) {
  const char* name = stored_name[0] != '\0' ? stored_name + 1 : stored_name;
  TextFile file;
  if (name[0] == '\0' || !file.open(name, true)) {
    std::string message = "\n\rPelmora error: Cannot open help file \"";
    message += name;
    message += "\".\n\r";
    show_file_error(message.c_str());
    return HELP_CANNOT_OPEN;
  }

  // Only the lines before the title are comments. A file without a title line has an
  // empty title, as if the line were there and blank.
  std::string line;
  bool more = read_help_line(file, line);
  while (more && line[0] == '#') more = read_help_line(file, line);
  const std::string title = more ? screen_line(line, HELP_TITLE_CHARS) : std::string();
  copy_cells(help.title, title.c_str());
  help.no_title = title[0] == ';';

  // Lines beyond the record's 96 are not shown; a line is cut to its field.
  int count = 0;
  while (count < MAX_ITEMS && read_help_line(file, line)) {
    // One blank in front: the column of the viewer's pointer.
    std::string text(1, ' ');
    text += screen_line(line, HELP_LINE_CHARS);
    copy_cells(help.item_text[count++], text.c_str());
  }
  file.close();

  if (count < HELP_ROWS) {
    while (count < HELP_MIN_LINES) copy_cells(help.item_text[count++], " ");
  }
  help.item_count = static_cast<int16_t>(count);
  for (int i = 0; i < count; ++i) {
    char* text = help.item_text[i];
    const std::size_t length = std::strlen(text);
    if (length < HELP_ITEM_CELLS) {
      std::memset(text + length, ' ', HELP_ITEM_CELLS - length);
      text[HELP_ITEM_CELLS] = '\0';
    }
  }
  help.title_length = static_cast<int16_t>(std::strlen(help.title) + 1);
  if (help.rows == 0) help.rows = help.item_count;
  return HELP_OK;
}

int run_help_viewer(Menu& help) {
  cursor_hidden();
  text_window(1, 1, SCREEN_COLS, SCREEN_LINES);
  uint8_t saved[(VIEW_SAVE_RIGHT - VIEW_SAVE_LEFT + 1) * (VIEW_SAVE_BOTTOM - VIEW_SAVE_TOP + 1) * 2];
  copy_screen_rect(VIEW_SAVE_LEFT, VIEW_SAVE_TOP, VIEW_SAVE_RIGHT, VIEW_SAVE_BOTTOM, saved);

  const bool scrolling = help.item_count > help.rows;
  ListView view = start_view(0, help.item_count, help.rows);
  draw_menu_window(help);
  draw_items(help, view.top, view.bottom + 1);
  if (scrolling) move_scroll_thumb(help, 0, view.current);
  show_bar(help, view.current, 2, view.current - view.top + 3, view.top);
  show_pointer(true);

  HelpViewerList list(help);
  while (!list_step(view, list)) {
  }

  show_pointer(false);
  paste_screen_rect(VIEW_SAVE_LEFT, VIEW_SAVE_TOP, VIEW_SAVE_RIGHT, VIEW_SAVE_BOTTOM, saved);
  show_pointer(true);
  return HELP_OK;
}
