// AddText: writes every line of a text file with a text put in front of it or behind it.
//   ADDTEXT text filename I|i|A|a
// I and i insert (with and without a space), A and a append (with and without a space).
// Lines are the run time's 254-character pieces, so a longer line gets the text at every
// 254-character boundary.
#include <string>
#include <unistd.h>

#include "line_tools.h"
#include "screen/kit.h"

namespace {

void write_usage(pieces::LineOut& out) {
  out.put(std::string("\nUseage:\n\tADDTEXT text filename I|i|A|a\n"));
  out.put(std::string("\t I - insert with space\n"));
  out.put(std::string("\t i - insert with no space\n"));
  out.put(std::string("\t A - append with space\n"));
  out.put(std::string("\t a - append with no space\n\n"));
}

const KitHelp HELP = {
    "addtext",
    "TEXT FILE I|i|A|a",
    "Writes every line of a text file to standard output with TEXT in front of it or\n"
    "behind it.",
    {{"TEXT", "the text to add"},
     {"FILE", "the text file"},
     {"I", "insert TEXT and a blank in front of each line"},
     {"i", "insert TEXT in front of each line, with no blank"},
     {"A", "append a blank and TEXT to each line"},
     {"a", "append TEXT to each line, with no blank"}},
    {{"0", "done; also after the usage text"},
     {"2", "the file cannot be opened; a message on standard error"}},
    {}};

}  // namespace

int main(int argc, char** argv) {
  pieces::FdSink sink(STDOUT_FILENO);
  pieces::LineOut out(sink);
  const KitSwitch kit = kit_switch(argc, argv);
  if (kit == KIT_SWITCH_VERSION) return print_kit_version("addtext");
  if (kit == KIT_SWITCH_HELP) return print_kit_help(HELP);
  const char mode = argc >= 4 ? argv[3][0] : '\0';
  // A mode that is not one of the four letters is a wrong command line like a missing
  // argument: the usage text, once, and the file is not read.
  if (argc < 4 || argv[1][0] == '?' || (mode != 'I' && mode != 'i' && mode != 'A' && mode != 'a')) {
    write_usage(out);
    return pieces::finish("addtext", "", nullptr, out);
  }
  return pieces::run_on_file("addtext", argv[2], out, [&](pieces::TextInput& in) {
    pieces::add_text(in, out, argv[1], mode);
  });
}
