// The work of each line tool on an input and an output, apart from its command line, so
// that tests can run it in memory with any kernel set. Each is in its own file, NAME_work.cpp
// beside the tool's entry point NAME.cpp.
#pragma once

#include <cstdint>
#include <string>

#include "kernels.h"
#include "pieces.h"

namespace pieces {

// TakeRow: writes piece n (1-based) without its newline, and "\n" after it when asked.
void take_row(TextInput& in, LineOut& out, int64_t n, bool newline, KernelSet set = best_kernels());
// RowCount: the number of reads the run time's line loop makes, the one that meets the
// end of the input included; counting stops once it passes `stop`.
uint64_t row_count(TextInput& in, uint64_t stop, KernelSet set = best_kernels());
// AddText: mode is 'I', 'i', 'A' or 'a'.
void add_text(TextInput& in, LineOut& out, const std::string& text, char mode, KernelSet set = best_kernels());
// TickQuote: a backquote before every %, <, > and |; a zero byte ends what its piece shows.
void tick_quote(TextInput& in, LineOut& out, KernelSet set = best_kernels());

}  // namespace pieces
