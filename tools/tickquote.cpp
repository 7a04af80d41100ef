// TickQuote: copies standard input to standard output with a backquote before every %,
// <, > and |, the characters that a menu file's item lines treat specially.
//   TICKQUOTE <in >out
// Arguments are ignored, but for --version and --help alone. A zero byte ends the line
// piece it is in.
#include <unistd.h>

#include "line_tools.h"
#include "screen/kit.h"

namespace {

// Hands on what has been written so far before waiting for more input, so that a
// TickQuote in the middle of a pipe does not hold lines back.
class FlushingSource : public pieces::Source {
 public:
  FlushingSource(pieces::Source& inner, pieces::LineOut& out) : inner_(inner), out_(out) {}
  long read_bytes(char* buffer, size_t size) override {
    out_.flush();
    return inner_.read_bytes(buffer, size);
  }

 private:
  pieces::Source& inner_;
  pieces::LineOut& out_;
};

const KitHelp HELP = {
    "tickquote",
    "<IN >OUT",
    "Copies standard input to standard output with a backquote before every %, <, >\n"
    "and |, the characters a menu file's item lines treat specially.",
    {},
    {{"0", "done"},
     {"2", "standard input cannot be read or standard output written"}},
    {}};

}  // namespace

int main(int argc, char** argv) {
  switch (kit_switch(argc, argv)) {
    case KIT_SWITCH_VERSION: return print_kit_version("tickquote");
    case KIT_SWITCH_HELP: return print_kit_help(HELP);
    case KIT_SWITCH_NONE: break;
  }
  pieces::FdSink sink(STDOUT_FILENO);
  pieces::LineOut out(sink);
  pieces::FdSource input(STDIN_FILENO);
  FlushingSource source(input, out);
  pieces::TextInput in(source);
  pieces::tick_quote(in, out);
  return pieces::finish("tickquote", "standard input", &in, out);
}
