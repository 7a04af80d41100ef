// The per-terminal store: small files, one set per terminal, in a folder only this user
// can use.
//
// The last screen: what a run that kept its screen left on the terminal, so the next run
// in the same terminal session starts from it (when the terminal still shows it). The file
// is a header line, "PELMORA-SCREEN 2 <line> <col> <lines> <cols> <session>\n" (where the
// cursor was left, 0 for a column not known; the terminal's size then; the session it
// belongs to), and the cells, character then attribute, line by line.
#pragma once

#include <termios.h>

#include <string>
#include <string_view>

#include "../pc/machine.h"

namespace pc::term {

struct LastScreen {
  CellGrid cells{};
  int line = 0, col = 0;    // where the terminal's cursor was left
  int lines = 0, cols = 0;  // the terminal's size then
  std::string session;      // session_of() the terminal then
};

std::string encode_last_screen(const LastScreen& s);
// False for anything that is not a whole screen in the format above.
bool decode_last_screen(std::string_view data, LastScreen& s);

// A folder only this user can use: $XDG_RUNTIME_DIR/pelmora, else /tmp/pelmora-UID;
// empty when neither can be had safely.
std::string private_dir();
// The file of one terminal's store: the private folder's NAME-<device number of the tty>.
std::string terminal_file(int tty_fd, const char* name);

// The terminal's session: its session leader's process id and start time (process ids and
// pseudo-terminal numbers are reused, the pair is not); empty when it cannot be told.
std::string session_of(int tty_fd);

// A terminal session that let a cursor position query go unanswered: later runs in it
// do not ask. The file is "PELMORA-SILENT 1 <session>\n".
bool session_is_silent(const std::string& path, const std::string& session);
void note_silent_session(const std::string& path, const std::string& session);

bool read_last_screen(const std::string& path, LastScreen& s);
void write_last_screen(const std::string& path, const LastScreen& s);

// The modes a run found: written at start, removed at the end. A record left behind is a
// run that never ended (SIGKILL) and left the terminal raw; the next run gives the
// terminal back the modes that run found, not the ones it finds itself. The file is
// "PELMORA-MODES 2 <pid>\n", then the termios fields as decimal numbers on one line: the
// four flag words, the line discipline, the input and output speeds, each control
// character.
struct ModesRecord {
  pid_t pid = 0;
  termios modes{};
};
std::string encode_modes(const ModesRecord& r);
bool decode_modes(std::string_view data, ModesRecord& r);

// Reads a small file whole (up to limit bytes): false when it cannot be opened or is a
// link.
bool read_small_file(const std::string& path, std::string& data, std::size_t limit);

}  // namespace pc::term
