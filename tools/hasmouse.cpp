// HasMouse: the exit code says whether a mouse driver answers (1) or not (0).
// Nothing is written; without any display there is no mouse either.
#include "screen/dos.h"
#include "screen/kit.h"
#include "screen/program_frame.h"

namespace {

// Status 1 is an answer here, not a failure: a shell's plain "if hasmouse" takes its true branch
// when there is no mouse. The 0 and 1 rows repeat values set in main, so change both together.
const KitHelp HELP = {
    "hasmouse",
    "",
    "Tells through its exit status whether the terminal reports a mouse.",
    {},
    {{"1", "a mouse answers"},
     {"0", "none: no mouse reports, PELMORA_MOUSE=0, or no terminal at all"},
     {"255", "the headless display refused its key script or clock"}},
    {{"PELMORA_MOUSE", "0: no mouse, 1: a mouse, whatever the terminal"},
     {"TERM", "the terminal type; the Linux console reports no mouse of its own"},
     {"STY", "set inside GNU screen: no mouse unless PELMORA_MOUSE=1"},
     {"PELMORA_TIMEOUT", "does not apply (a bad value is still reported)"},
     KIT_DISPLAY_ENVIRONMENT,
     {"COLORTERM, NO_COLOR, PELMORA_PALETTE, PELMORA_CHARSET, LC_ALL, LC_CTYPE,\n"
      "LANG, ESCDELAY, TMUX, XDG_RUNTIME_DIR",
      "read as by every program of the kit (man pelmora)"}}};

}  // namespace

int main(int argc, char** argv) {
  // Version and help return before the frame exists, so neither depends on a display.
  switch (kit_switch(argc, argv)) {
    case KIT_SWITCH_VERSION: return print_kit_version("hasmouse");
    case KIT_SWITCH_HELP: return print_kit_help(HELP);
    case KIT_SWITCH_NONE: break;
  }
  ProgramFrame frame;
  // The same number as the no-mouse answer below, so a caller cannot tell a missing terminal from
  // a terminal without a mouse.
  frame.no_display_code = 0;
  frame.quiet = true;
  frame.console = false;
  run_in_frame(frame, [] { return mouse_present() ? 1 : 0; });
}
