/*
 * Passes signals to the main loop as bytes on a pipe, and undoes the terminal inside the handler
 * when the program itself faults. install() opens the pipe and picks a handler by kind_of(),
 * keeping the former actions for restore(). A handler receives only the signal number, so what it
 * needs is file-wide and one SignalWatch can be installed at a time.
 */
#include "signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc::term {
namespace {

// What the handlers may touch.
int g_sig_pipe[2] = {-1, -1};
int g_tty = -1;
// Set by a handler before it writes to the pipe: the main loop reads the pipe only then.
volatile sig_atomic_t g_signal_noted = 0;
const ExitStack* g_exit_stack = nullptr;
char g_crash_path[512] = "";

void note_signal(int sig) {
  const int saved_errno = errno;
  g_signal_noted = 1;
  const auto byte = static_cast<unsigned char>(sig);
  // The pipe does not block: when it is full the byte is dropped rather than the handler hanging.
  // errno is put back for the code that was interrupted.
  if (g_sig_pipe[1] >= 0) (void)!::write(g_sig_pipe[1], &byte, 1);
  errno = saved_errno;
}

void crash_signal(int sig) {
  if (g_exit_stack != nullptr) g_exit_stack->unwind_in_signal_handler(g_tty);
  if (g_crash_path[0] != '\0') ::unlink(g_crash_path);
  ::raise(sig);  // SA_RESETHAND has put the default action back
}

constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGPIPE, SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                                  SIGPROF, SIGIO,   SIGPWR};

}  // namespace

SignalKind kind_of(int sig) {
  for (int s : kCrashSignals)
    if (s == sig) return SignalKind::CRASH;
  // SIGRTMIN and SIGRTMAX need not be compile-time constants, so the real-time signals are a range
  // test, not table entries.
  if (sig >= SIGRTMIN && sig <= SIGRTMAX) return SignalKind::ENDING;
  for (int s : kEndingSignals)
    if (s == sig) return SignalKind::ENDING;
  switch (sig) {
    case SIGTSTP: return SignalKind::STOP;
    case SIGCONT: return SignalKind::CONTINUE;
    case SIGWINCH: return SignalKind::RESIZE;
    default: return SignalKind::NONE;
  }
}

void SignalWatch::install(const ExitStack* stack, int tty) {
  g_tty = tty;
  g_exit_stack = stack;
  if (::pipe2(g_sig_pipe, O_CLOEXEC | O_NONBLOCK) != 0) g_sig_pipe[0] = g_sig_pipe[1] = -1;
  struct sigaction note{};
  sigemptyset(&note.sa_mask);
  note.sa_flags = SA_RESTART;
  note.sa_handler = note_signal;
  struct sigaction crash{};
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  crash.sa_handler = crash_signal;
  for (int sig = 1; sig < NSIG; ++sig) {
    const SignalKind kind = kind_of(sig);
    if (kind == SignalKind::NONE) continue;
    // Unlike the signals below, these get the handler even where the caller ignored them.
    if (kind == SignalKind::CRASH) {
      ::sigaction(sig, &crash, &old_actions_[sig]);
      installed_[sig] = true;
      continue;
    }
    struct sigaction old{};
    ::sigaction(sig, nullptr, &old);
    // A signal the caller chose to ignore (nohup, a shell's background job) stays ignored.
    if (old.sa_handler == SIG_IGN) continue;
    ::sigaction(sig, &note, &old_actions_[sig]);
    installed_[sig] = true;
  }
}

void SignalWatch::stop_signal_default(bool to_default) {
  // A SIGTSTP the caller ignored was never taken over and stays ignored.
  if (!installed_[SIGTSTP]) return;
  struct sigaction sa{};
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sa.sa_handler = to_default ? SIG_DFL : note_signal;
  ::sigaction(SIGTSTP, &sa, nullptr);
}

void SignalWatch::restore() {
  g_exit_stack = nullptr;
  g_tty = -1;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (!installed_[sig]) continue;
    ::sigaction(sig, &old_actions_[sig], nullptr);
    installed_[sig] = false;
  }
  // Closed only once the handlers are gone: a late signal could otherwise write into a reused
  // descriptor.
  for (int& fd : g_sig_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

void SignalWatch::remove_on_crash(const char* path) {
  // At most 511 characters fit beside the terminator; a longer path is dropped, since a shortened
  // one could name another file.
  if (path == nullptr || std::strlen(path) >= sizeof g_crash_path) {
    g_crash_path[0] = '\0';
    return;
  }
  std::memcpy(g_crash_path, path, std::strlen(path) + 1);
}

int SignalWatch::wake_fd() const { return g_sig_pipe[0]; }

std::string SignalWatch::take(bool look) {
  std::string sigs;
  if (!(g_signal_noted || look) || g_sig_pipe[0] < 0) return sigs;
  // Cleared before the reading, so a signal that arrives during it sets the flag again and the
  // next call looks.
  g_signal_noted = 0;
  char buf[64];
  for (;;) {
    const ssize_t r = ::read(g_sig_pipe[0], buf, sizeof buf);
    if (r <= 0) break;
    sigs.append(buf, static_cast<std::size_t>(r));
  }
  return sigs;
}

}  // namespace pc::term
