// Pelmora: shows a framed pop-up menu and returns the choice as its exit code.
//
// The menu is read before the display is opened: the usage text and the definition
// errors go to standard output and must work in a pipe, where there is no display, and
// nothing is drawn before the selection loop anyway. The console state is captured and
// the mouse reset only once the menu is known to be shown.
#include <cstdio>

#include "menu/loop.h"
#include "menu/menu.h"
#include "screen/dos.h"
#include "screen/kit.h"
#include "screen/program_frame.h"

namespace {

// Without a display Pelmora cannot ask; 255 is the code no item gives by default, so a
// script does not take it for a choice.
constexpr int NO_DISPLAY_CODE = 255;

int end_without_menu() {
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc - 1;
  const char* const* args = argv + 1;
  if (kit_switch(argc, argv) == KIT_SWITCH_VERSION) return print_kit_version("pelmora");

  Menu menu;
  init_menu(menu);

  if (count >= 1 && args[0][0] == '@') {
    if (count >= 2) {
      // Switches are in force before the file's directives are read.
      SwitchList switches;
      if (collect_switches(count, args, switches)) apply_switches(menu, switches);
    }
    const int status = read_menu_file(args[0], menu);
    if (status == READ_CANNOT_OPEN) exit_program(0);  // the message may have opened the display
    if (status != READ_OK) return end_without_menu();
  } else if (count >= 4) {
    // Four arguments are a menu of one item.
    if (read_command_line_menu(count, args, menu) != READ_OK) return end_without_menu();
  } else {
    print_menu_usage();
    return end_without_menu();
  }

  ProgramFrame frame;
  frame.screen.mono_hot_key_fg = 15;  // the menu's hot keys in white
  frame.no_display_code = NO_DISPLAY_CODE;
  run_in_frame(frame, [&menu] { return run_menu(menu); },
               [&menu](int code) {
                 cursor_to_exit_line(menu);
                 return code;
               });
}
