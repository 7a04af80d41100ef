// The record of the terminal's modes a run found, kept per terminal while the run has it.
// A record left behind is a run that never ended (SIGKILL) and left the terminal raw: the
// next run gives the terminal back the modes that run found, not the ones it finds itself.
// A record of a run still alive is a run that handed the terminal to this one (a child
// program started from a menu): it stays that run's.
#pragma once

#include <termios.h>

#include <string>

namespace pc::term {

// What a run does with the record it finds.
enum class ModesRecordUse {
  WRITE_OWN,       // none, or unreadable: this run's own record
  ADOPT,           // left by a run that died: its modes are the ones to give back
  LEAVE_TO_OWNER,  // a live run's: this run keeps no record
};
ModesRecordUse judge_modes_record(bool found, long record_pid, bool owner_alive, long my_pid);

class ModesRecordKeeper {
 public:
  // Looks at the terminal's record and writes this run's: `modes` is what the run found on
  // the terminal, changed to a dead run's modes where it left them.
  void open(int tty_fd, termios& modes);
  // This run's record removed (its end gave the modes back).
  void forget();

 private:
  std::string path_;
};

}  // namespace pc::term
