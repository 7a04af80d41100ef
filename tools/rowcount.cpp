// RowCount: exit code 1 when a text file has more lines than n, else 0.
//   ROWCOUNT filename n
// The count is of the run time's line reads, the one that meets the end of the file
// included (an empty file counts 1). The count and n are full-range: a file of millions
// of lines compares correctly, and an n that is no number or too large to hold is a usage
// error. Once the count has passed n the answer is known and the rest of the file is not
// read.
#include <string>
#include <unistd.h>

#include "line_tools.h"
#include "screen/kit.h"
#include "screen/runtime.h"

namespace {

const char* const VERSION = "1.00.00";
// Small files are the common case: a block that stays in the processor's cache is met
// with few first-touch page faults, and a large file costs no more than a few extra reads.
constexpr size_t BLOCK = 32 * 1024;

void write_usage(pieces::LineOut& out) {
  out.put(std::string("\nRowCount v") + VERSION + "\n");
  out.put(std::string("Usage:\n\tRowCount filename n\n"));
  out.put(std::string("\treturns 1 if number of lines in file\n"));
  out.put(std::string("\texceeds n, otherwise returns 0\n\n"));
}

const KitHelp HELP = {
    "rowcount",
    "FILE N",
    "Tells through its exit status whether a text file has more than N lines.",
    {{"FILE", "the text file"},
     {"N", "the number of lines to compare with (up to 32767)"}},
    {{"1", "the file has more than N lines"},
     {"0", "it has not; also after the usage text"},
     {"2", "the file cannot be opened; a message on standard error"}},
    {}};

}  // namespace

int main(int argc, char** argv) {
  pieces::FdSink sink(STDOUT_FILENO);
  pieces::LineOut out(sink, 4096);
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("rowcount");
  if (kit == KIT_SWITCH_HELP) return print_kit_help(HELP);
  int64_t n = 0;
  if (argc < 3 || argv[1][0] == '?' || !pieces::count_argument("rowcount", argv[2], n)) {
    write_usage(out);
    return pieces::finish("rowcount", "", nullptr, out);
  }
  const uint64_t stop = n < 0 ? 0 : static_cast<uint64_t>(n);
  uint64_t count = 0;
  const int status = pieces::run_on_file("rowcount", argv[1], out, [&](pieces::TextInput& in) {
    count = pieces::row_count(in, stop);
  }, BLOCK);
  if (status != 0) return status;
  return n < 0 || count > static_cast<uint64_t>(n) ? 1 : 0;
}
