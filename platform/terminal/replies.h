// What the terminal sent at the end of a run, after mouse reporting was switched off:
// the mouse reports it sent before it saw that (the release of the click that ended the
// program) and the answer to the cursor position query that marks their end are the
// kit's; everything else was typed for whatever runs next.
#pragma once

#include <string>
#include <string_view>

namespace pc::term {

// The bytes with every mouse report (SGR "ESC [ < b ; col ; line M/m", X10 "ESC [ M" and
// three bytes) and every cursor position report ("ESC [ line ; col R") taken out;
// saw_position is set when a position report was among them.
std::string strip_replies(std::string_view in, bool& saw_position);

}  // namespace pc::term
