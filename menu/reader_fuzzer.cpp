// libFuzzer target for the menu definition reader: arbitrary bytes as a menu file, as
// single item and directive lines, and as a command line with switches. Whatever comes in,
// every field of the Menu must stay terminated inside its bounds. Run it with
// tests/fuzz-reader.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "menu/menu.h"

namespace {

std::string menu_path;

void require(bool condition) {
  if (!condition) __builtin_trap();
}

template <std::size_t N>
void require_terminated(const char (&field)[N]) {
  require(std::memchr(field, '\0', N) != nullptr);
}

void check(const Menu& menu) {
  require(menu.item_count >= 0 && menu.item_count <= MAX_ITEMS);
  require(menu.text_width >= 0 && menu.text_width <= MAX_TEXT_WIDTH);
  require_terminated(menu.title);
  require_terminated(menu.backdrop_text);
  require_terminated(menu.screen_file);
  require_terminated(menu.help_program);
  for (int i = 0; i < MAX_ITEMS; ++i) {
    require_terminated(menu.item_text[i]);
    require_terminated(menu.status_text[i]);
    require_terminated(menu.help_arg[i]);
    require_terminated(menu.help_file[i]);
    require(menu.hot_key_pos[i] < ITEM_TEXT_SIZE - 1);
  }
  for (int i = 0; i < menu.item_count; ++i)
    require(std::strlen(menu.item_text[i]) == static_cast<std::size_t>(menu.text_width) + 2);
  (void)result_code(menu, menu.first_item);
  (void)result_code(menu, menu.alt_x_code);
}

// Splits the bytes at NULs into arguments.
std::vector<std::string> split_args(const uint8_t* data, std::size_t size) {
  std::vector<std::string> args(1);
  for (std::size_t i = 0; i < size && args.size() < 300; ++i) {
    if (data[i] == 0) args.emplace_back();
    else args.back() += static_cast<char>(data[i]);
  }
  return args;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The "Missing %" messages go to standard output; nobody reads them here.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
  ::setenv("PMF", "value", 1);
  ::setenv("LONG", std::string(600, 'L').c_str(), 1);
  ::setenv("UTF", "Caf\xC3\xA9 \xE2\x94\x80\xF0\x9F\x98\x80", 1);
  ::unsetenv("PELMORA_DISPLAY");
  const char* dir = std::getenv("TMPDIR");
  menu_path = std::string(dir != nullptr ? dir : "/tmp") + "/pelmora-fuzz-" +
              std::to_string(::getpid()) + ".mnu";
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0] % 3;
  ++data;
  --size;
  Menu menu;
  init_menu(menu);

  if (mode == 0) {
    // A menu file, with switches from a few fixed texts.
    FILE* file = std::fopen(menu_path.c_str(), "wb");
    if (file == nullptr) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);
    const std::string arg = "@" + menu_path;
    const char* args[] = {arg.c_str(), "/+2", "/LastItem/Keep", "/NoWait"};
    SwitchList switches;
    if (collect_switches(4, args, switches)) apply_switches(menu, switches);
    if (read_menu_file(arg.c_str(), menu) == READ_OK) check(menu);
    ::unlink(menu_path.c_str());
  } else if (mode == 1) {
    // One line as an item and as a directive.
    const std::string line(reinterpret_cast<const char*>(data), size);
    ItemFields fields;
    clear_item_fields(fields);
    if (parse_item_line(line.c_str(), fields)) {
      require_terminated(fields.text);
      require_terminated(fields.status);
      require_terminated(fields.help_spec);
    }
    if (apply_directive(menu, ("#" + line).c_str())) check(menu);
    char title[TITLE_SIZE];
    if (expand_title(line.c_str(), title)) require_terminated(title);
  } else {
    // A command line: arguments separated by NUL bytes.
    const std::vector<std::string> strings = split_args(data, size);
    std::vector<const char*> args;
    for (const std::string& s : strings) args.push_back(s.c_str());
    const int count = static_cast<int>(args.size());
    SwitchList switches;
    if (collect_switches(count, args.data(), switches)) apply_switches(menu, switches);
    if (count >= 4 && read_command_line_menu(count, args.data(), menu) == READ_OK) check(menu);
  }
  return 0;
}
