/*
 * Settles which terminal modes a run should give back and keeps them on disk under its pid; path_
 * stays empty when the record is left to its owner, so forget() then does nothing.
 */
#include "modes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "../system/files.h"
#include "signals.h"
#include "store.h"

namespace pc::term {

ModesRecordUse judge_modes_record(bool found, long record_pid, bool owner_alive, long my_pid) {
  if (!found) return ModesRecordUse::WRITE_OWN;
  // A record with this process's own pid is adopted: the live process is this one.
  if (owner_alive && record_pid != my_pid) return ModesRecordUse::LEAVE_TO_OWNER;
  return ModesRecordUse::ADOPT;
}

void ModesRecordKeeper::open(int tty_fd, termios& modes) {
  const std::string path = terminal_file(tty_fd, "modes");
  if (path.empty() || path.size() >= 512) return;
  std::string data;
  ModesRecord record;
  const bool found = read_small_file(path, data, 1024) && decode_modes(data, record);
  // Signal 0 only tests for the process; failing with EPERM still means it exists.
  const bool alive =
      found && (::kill(static_cast<pid_t>(record.pid), 0) == 0 || errno != ESRCH);
  switch (judge_modes_record(found, record.pid, alive, ::getpid())) {
    case ModesRecordUse::LEAVE_TO_OWNER: return;
    case ModesRecordUse::ADOPT: modes = record.modes; break;
    case ModesRecordUse::WRITE_OWN: break;
  }
  // Adopted modes are stored again under the new pid, for the next run should this one be killed
  // too.
  record.pid = ::getpid();
  record.modes = modes;
  pc::replace_file(path, encode_modes(record), 0600, false, pc::Sync::SESSION);
  path_ = path;
  SignalWatch::remove_on_crash(path_.c_str());
}

void ModesRecordKeeper::forget() {
  if (path_.empty()) return;
  SignalWatch::remove_on_crash(nullptr);
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace pc::term
