// DirPick's scan of the directory, the selection file and the error box.
#include <cstdio>
#include <string>

#include "dirpick/pick.h"
#include "screen/dos.h"
#include "screen/modal_box.h"
#include "screen/screen.h"

namespace {

// Shows that a text goes on past its field: the last cell the field has.
constexpr char CUT_MARK = '\xAF';

// The error box's left edge and the cells its message may take before the box, right
// edge 15 + length, would leave the 80-column screen.
constexpr int BOX_LEFT = 8, BOX_TOP = 3, BOX_BOTTOM = 9;
constexpr int MAX_MESSAGE_CELLS = SCREEN_COLS - 15;

std::string cut_to(std::string text, std::size_t cells) {
  if (text.size() > cells) {
    text.resize(cells);
    text.back() = CUT_MARK;
  }
  return text;
}

}  // namespace

void print_usage() {
  std::printf("\nDirPick %s\n", DIRPICK_VERSION);
  std::printf("\nUseage:\n\tDIRPICK x y target_path output_filespec\n\n");
  std::printf("\tWrites file <output_filespec> with filenames\n");
  std::printf("\tselected from directory <target_path>.\n\n");
}

void init_pick_list(PickList& list, const char* x, const char* y) {
  list.column = to_int16(x);
  list.line = to_int16(y);
  list.rows = 0;
  list.file_count = 0;
  list.name_width = NAME_WIDTH;
  list.title = "Select File(s)";
  list.button_count = LABEL_COUNT;
  list.button_labels = {" F1:Help ", " F10:Cont ", " Esc:Abort "};
  list.names.clear();
  list.marks.clear();
}

bool listable_name(std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
  }
  return !name.empty();
}

int scan_directory(const char* target_path, PickList& list) {
  // The pattern is the last component: a path that ends in "/" names a directory and
  // no files, as a bare directory name does.
  const std::string path = target_path;
  if (path.empty() || path.back() == '/') return PICK_NONE_FOUND;
  FileSearch found;
  const auto abort_typed = [] {
    uint16_t key = 0;
    if (!peek_typed_key(key) || map_pick_key(key) != PICK_ABORT) return false;
    read_key();
    return true;
  };
  if (!found.first(target_path, abort_typed)) return found.given_up() ? PICK_GIVEN_UP : PICK_NONE_FOUND;
  list.names = found.take_names();
  list.names.keep_if([](const char* name) { return listable_name(name); });
  list.marks.assign(list.names.size(), 0);
  list.file_count = static_cast<int32_t>(list.names.size());
  list.rows = list.file_count < MAX_ROWS ? list.file_count : MAX_ROWS;
  return list.file_count > 0 ? PICK_OK : PICK_NONE_FOUND;
}

void add_pick_name(PickList& list, const std::string& name) {
  list.names.add(name);
  list.marks.push_back(0);
}

std::string row_text(const std::string& name) {
  std::string text = " ";
  text += cut_to(to_screen_text(name), NAME_WIDTH);
  text.resize(ROW_CELLS, ' ');
  return text;
}

std::string selection_text(const PickList& list) {
  std::string text;
  for (int32_t i = 0; i < list.file_count; ++i) {
    const auto at = static_cast<std::size_t>(i);
    if (list.marks[at] != colors().mark_fg) continue;
    text += list.names[at];
    text += '\n';
  }
  return text;
}

int write_selection(const PickList& list, const char* output_filespec) {
  const std::string text = selection_text(list);
  if (text.empty()) {
    show_error_box("No files have been selected.");
    return PICK_NONE_MARKED;
  }
  // The earlier selection stays whole until the new one is on the disk, so a full disk
  // costs the script no list it had.
  const bool written = replace_file(output_filespec, text.data(), text.size(), 0666, true);
  if (!written) {
    show_error_box("Can't open transaction file. Operation aborting.");
    return PICK_CANNOT_WRITE;
  }
  return PICK_OK;
}

std::string not_found_message(const char* target_path) {
  return std::string("No files of description [") + target_path + "] found.";
}

std::string error_box_text(const std::string& message) {
  return cut_to(to_screen_text(message), MAX_MESSAGE_CELLS);
}

void show_error_box(const std::string& message) {
  const std::string text = error_box_text(message);
  const int length = static_cast<int>(text.size());
  ModalBox box;
  cursor_hidden();
  beep();

  box.open(BOX_LEFT, BOX_TOP, 15 + length, BOX_BOTTOM);
  const uint8_t attr = window_attr();
  const std::string tab = "\265 Error \306";
  const std::string hint = "\265 Press a key to continue \306";
  put_text_at(2, 1, tab.data(), static_cast<int>(tab.size()), attr, 0);
  put_text_at(2, 5, hint.data(), static_cast<int>(hint.size()), attr, 0);
  put_text_at(3, 3, text.data(), length, attr, 0);
  box.wait_key_or_button(BOX_ON_PRESS);
  box.close();
}
