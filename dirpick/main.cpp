// DirPick: lets the user of a script pick files out of a directory listing.
//
//   dirpick x y target_path output_filespec
//
// The usage text needs no display: it is written before the display is opened, so it
// works in a pipe and in CI.
#include <cstdio>

#include "dirpick/pick.h"
#include "screen/dos.h"
#include "screen/kit.h"
#include "screen/program_frame.h"

namespace {

// Exit codes. A script tests "1 or more"; the usage error shares 1 with a written file,
// and scripts rely on that.
constexpr int EXIT_NOT_WRITTEN = 0;
constexpr int EXIT_WRITTEN = 1;
constexpr int EXIT_USAGE = 1;
// Without a display nothing can be picked; 255 is no answer the program otherwise gives.
constexpr int EXIT_NO_DISPLAY = 255;

const KitHelp HELP = {
    "dirpick",
    "X Y TARGET_PATH OUTPUT_FILE",
    "Lists the files that match TARGET_PATH in a window, lets the user mark some\n"
    "(Ins) and writes the marked names to OUTPUT_FILE, one a line (F10).",
    {{"X Y", "the window's top-left corner: column and line, from 1"},
     {"TARGET_PATH", "a folder part and a pattern with * and ? ('*.log', 'docs/*.*')"},
     {"OUTPUT_FILE", "the file the marked names are written to"}},
    {{"1", "the selection file was written; also after the usage text"},
     {"0", "nothing written: no match, Esc, nothing marked, or not writable"},
     {"255", "no terminal to draw on; a message on standard error"},
     {"130", "stopped by Ctrl-C"}},
    {{"PELMORA_TIMEOUT=SECONDS", "no key and no click for that long: end as Esc does"},
     {"PELMORA_COLORS='NAME=N ...'", "colours of the scheme by name, N from 0 to 15"},
     KIT_DISPLAY_ENVIRONMENT,
     KIT_TERMINAL_ENVIRONMENT}};

}  // namespace

int main(int argc, char** argv) {
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("dirpick");
  if (kit == KIT_SWITCH_HELP) return print_kit_help(HELP);
  if (argc - 1 != 4) {
    print_usage();
    std::fflush(stdout);
    return EXIT_USAGE;
  }
  ProgramFrame frame;
  frame.no_display_code = EXIT_NO_DISPLAY;
  run_in_frame(frame, [argv] {
    PickList list;
    init_pick_list(list, argv[1], argv[2]);
    const int scanned = scan_directory(argv[3], list);
    if (scanned == PICK_GIVEN_UP) return EXIT_NOT_WRITTEN;
    if (scanned != PICK_OK) {
      show_error_box(not_found_message(argv[3]));
      return EXIT_NOT_WRITTEN;
    }
    if (run_pick_list(list) && write_selection(list, argv[4]) == PICK_OK) return EXIT_WRITTEN;
    return EXIT_NOT_WRITTEN;
  });
}
