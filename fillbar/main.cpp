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

int main(int argc, char** argv) {
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("fillbar");
  GaugeArgs gauge;
  if (kit == KIT_SWITCH_HELP || !parse_fillbar_args(argc - 1, argv + 1, gauge)) {
    print_fillbar_usage();
    return std::fflush(stdout) == 0 && kit == KIT_SWITCH_HELP ? 0 : FILL_USAGE;
  }
  if (!data_stream_usable(STDIN_FILENO)) return FILL_USAGE;

  ProgramFrame frame;
  frame.no_display_code = FILL_NO_DISPLAY;
  run_in_frame(frame, [&] { return run_gauge(gauge, STDIN_FILENO); });
}
