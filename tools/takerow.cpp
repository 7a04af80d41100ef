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

const KitHelp HELP = {
    "takerow",
    "LINE FILE [N]",
    "Writes line LINE of a text file to standard output.",
    {{"LINE", "the line's number, counted from 1 (up to 32767)"},
     {"FILE", "the text file"},
     {"N", "end the line with a line feed (any third argument that begins\n"
           "with n or N)"}},
    {{"0", "done; also after the usage text, and when the file has no such\n"
           "line"},
     {"2", "the file cannot be opened; a message on standard error"}},
    {}};

}  // namespace

int main(int argc, char** argv) {
  pieces::FdSink sink(STDOUT_FILENO);
  pieces::LineOut out(sink, 4096);
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("takerow");
  if (kit == KIT_SWITCH_HELP) return print_kit_help(HELP);
  int64_t n = 0;
  if (argc < 3 || argv[1][0] == '?' || !pieces::count_argument("takerow", argv[1], n)) {
    write_usage(out);
    return pieces::finish("takerow", "", nullptr, out);
  }
  // Only exactly three arguments, the third beginning with n or N, ask for the newline.
  const bool newline = argc == 4 && (argv[3][0] == 'n' || argv[3][0] == 'N');
  return pieces::run_on_file("takerow", argv[2], out, [&](pieces::TextInput& in) {
    pieces::take_row(in, out, n, newline);
  });
}
