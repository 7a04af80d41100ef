// TakeRow: writes the n-th line of a text file to standard output.
//   TAKEROW n filespec [N]
// Lines are the run time's 254-character pieces, counted from 1; n is a full-range count,
// and one that is no number or too large to hold is a usage error.
#include <string>
#include <unistd.h>

#include "line_tools.h"
#include "screen/kit.h"
#include "screen/runtime.h"

namespace {

const char* const VERSION = "1.00.00";

void write_usage(pieces::LineOut& out) {
  out.put(std::string("TakeRow v") + VERSION + "\n");
  out.put(std::string("Useage:\n\tTakeRow n filespec [N]\n\n"));
  out.put(std::string("\twhere n is the line from filespec to write to stdout.\n"));
  out.put(std::string("\tIf a newline is required use the optional N flag\n\n"));
}

}  // namespace

int main(int argc, char** argv) {
  pieces::FdSink sink(STDOUT_FILENO);
  pieces::LineOut out(sink, 4096);
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("takerow");
  int64_t n = 0;
  if (argc < 3 || argv[1][0] == '?' || kit == KIT_SWITCH_HELP ||
      !pieces::count_argument("takerow", argv[1], n)) {
    write_usage(out);
    return pieces::finish("takerow", "", nullptr, out);
  }
  // Only exactly three arguments, the third beginning with n or N, ask for the newline.
  const bool newline = argc == 4 && (argv[3][0] == 'n' || argv[3][0] == 'N');
  return pieces::run_on_file("takerow", argv[2], out, [&](pieces::TextInput& in) {
    pieces::take_row(in, out, n, newline);
  });
}
