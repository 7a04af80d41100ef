// HasMouse: the exit code says whether a mouse driver answers (1) or not (0).
// Nothing is written; without any display there is no mouse either.
#include "screen/dos.h"
#include "screen/kit.h"
#include "screen/program_frame.h"

int main(int argc, char** argv) {
  switch (kit_switch(argc, argv)) {
    case KIT_SWITCH_VERSION: return print_kit_version("hasmouse");
    case KIT_SWITCH_HELP:
      return print_kit_usage("\nUsage:\n\tHASMOUSE\n\n"
                             "\treturns 1 if a mouse driver answers, otherwise returns 0\n\n");
    case KIT_SWITCH_NONE: break;
  }
  ProgramFrame frame;
  frame.no_display_code = 0;
  frame.quiet = true;
  frame.console = false;
  run_in_frame(frame, [] { return mouse_present() ? 1 : 0; });
}
