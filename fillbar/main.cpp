// FillBar: a framed progress bar fed through a pipe.
//
//   for f in *; do ...; echo $((n*100/total)); done | fillbar 10 10 50 Copying
//
// The usage text goes to standard output and needs no display; standard input is the
// data stream, and the keys come from the terminal.
#include <unistd.h>

#include "fillbar/fillbar.h"
#include "screen/kit.h"
#include "screen/program_frame.h"

namespace {

const KitHelp HELP = {
    "fillbar",
    "X Y WIDTH TITLE [/Keep]",
    "Shows a progress bar fed through a pipe: a line that is a number from 0 to 100\n"
    "sets the bar, any other line is shown under it.  ... | fillbar 10 10 50 Copying",
    {{"X Y", "the window's top-left corner: column and line, from 1"},
     {"WIDTH", "the bar's width in cells (4 to 72)"},
     {"TITLE", "the title on the top frame line"},
     {"/Keep", "the window stays on the screen when the input ends"}},
    {{"0", "the input ended"},
     {"1", "Esc or the close box"},
     {"2", "bad arguments (the usage text), or standard input is a terminal"},
     {"255", "no terminal to draw on; a message on standard error"},
     {"130", "stopped by Ctrl-C"}},
    {{"PELMORA_TIMEOUT", "does not apply: the program waits for its data"},
     {"PELMORA_COLORS='NAME=N ...'", "colours of the scheme by name; the bar's are scroll_*"},
     KIT_DISPLAY_ENVIRONMENT,
     KIT_TERMINAL_ENVIRONMENT}};

}  // namespace

int main(int argc, char** argv) {
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("fillbar");
  if (kit == KIT_SWITCH_HELP) return print_kit_help(HELP);
  GaugeArgs gauge;
  if (!parse_fillbar_args(argc - 1, argv + 1, gauge)) {
    print_fillbar_usage();
    std::fflush(stdout);
    return FILL_USAGE;
  }
  if (!data_stream_usable(STDIN_FILENO)) return FILL_USAGE;

  ProgramFrame frame;
  frame.no_display_code = FILL_NO_DISPLAY;
  run_in_frame(frame, [&] { return run_gauge(gauge, STDIN_FILENO); });
}
