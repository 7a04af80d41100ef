// The external help program: the menu file names it once (Help=), each item hands it a
// short argument. It is the one program Pelmora starts, and only it: the name is resolved
// in the current directory without a PATH search, and it runs without a shell with the
// item's argument as its single argument, so blanks, quotes and shell syntax in the
// argument reach the program as text.
#include <cstring>

#include "menu/help.h"
#include "screen/dos.h"
#include "screen/screen.h"
#include "screen/window.h"

namespace {

constexpr int BOX_LEFT = 20, BOX_TOP = 12, BOX_RIGHT = 50, BOX_BOTTOM = 18;
constexpr const char GETTING_HELP[] = "Getting help...";

}  // namespace

int run_external_help(Menu& menu, int current) {
  const uint8_t attr = window_attr();
  text_background(colors().window_bg);
  text_color(colors().window_fg);
  open_window(BOX_LEFT, BOX_TOP, BOX_RIGHT, BOX_BOTTOM);
  // Column 24, line 15 of the screen, inside the frame that starts at column 22, line 13.
  put_text_at(3, 3, GETTING_HELP, static_cast<int>(std::strlen(GETTING_HELP)), attr, 0);

  // A name with wildcards names no one program, and one that ends in a directory names
  // none at all (the ".COM" and ".EXE" tries would find a hidden file there): neither is
  // run. Whatever happens to the program, the caller puts the screen back and the menu
  // goes on.
  const char* name = menu.help_program;
  const std::size_t length = std::strlen(name);
  const bool names_a_file = length > 0 && name[length - 1] != '/';
  if (names_a_file && std::strpbrk(name, "*?") == nullptr) run_program(name, menu.help_arg[current]);
  return HELP_OK;
}
