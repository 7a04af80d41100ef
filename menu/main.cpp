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

const KitHelp HELP = {
    "pelmora",
    "COLUMN LINE TITLE ITEM [ITEM...] [/SWITCH...]\n@MENUFILE [/SWITCH...]",
    "Shows a framed pop-up menu with its top-left corner at COLUMN, LINE (from 1) and\n"
    "returns the chosen item's code as the exit status.",
    {{"COLUMN LINE", "the menu's top-left corner on the 80 x 25 screen, from 1"},
     {"TITLE", "the title on the top frame line"},
     {"ITEM", "an item; the letter after ~ in it is its hot key"},
     {"@MENUFILE", "a menu file instead (man 5 pelmora-menu)"},
     {"/Keep", "the menu stays on the screen after the choice"},
     {"/NoRedraw", "no clearing, shadow, frame or backdrop"},
     {"/NoBar", "a pointer marks the current item instead of a bar"},
     {"/+n", "start on item n, counted from 1"},
     {"/NoWait", "draw the menu and end at once with the starting item's code"},
     {"/Message", "no selection bar: a message box"},
     {"/LastItem", "start on the last item"},
     {"/Beep", "ring the bell when the menu is shown"},
     {"/SaveScr", "write the screen as it was before the menu to the screen file"},
     {"/GetScr", "show the screen file's screen behind the menu"}},
    {{"1, 2, ...", "the chosen item's number, or its !n: code in a menu file"},
     {"0", "Esc or the close box; also after the usage text or a menu error"},
     {"#AltX= code", "Alt-X: 0-199 that item's code (from 0), 200-255 the number"},
     {"255", "no terminal to draw on; a message on standard error"},
     {"130", "stopped by Ctrl-C"}},
    {{"PELMORA_TIMEOUT=SECONDS", "no key and no click for that long: end as Esc does"},
     {"PELMORA_COLORS='NAME=N ...'", "colours of the scheme by name, N from 0 to 15"},
     {"PATH", "searched for a menu file not found as named"},
     {"%NAME%", "any variable a menu file names so"},
     KIT_DISPLAY_ENVIRONMENT,
     KIT_TERMINAL_ENVIRONMENT}};

int end_without_menu() {
  std::fflush(stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc - 1;
  const char* const* args = argv + 1;
  switch (kit_switch(argc, argv)) {
    case KIT_SWITCH_VERSION: return print_kit_version("pelmora");
    case KIT_SWITCH_HELP: return print_kit_help(HELP);
    case KIT_SWITCH_NONE: break;
  }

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
