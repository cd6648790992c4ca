// Preloaded into the server by an end-to-end test, in place of the system's sigtimedwait: a stop
// signal that a thread takes through it is handed on only once another job has the terminal on
// standard output, as a shell that has seen a script around the server stop takes it, so that the
// server hears of its stop after the shell has its terminal back. It waits at most stopWaitLimitMs
// for that.
#include <dlfcn.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long lookIntervalNs = 10'000'000;
constexpr int stopWaitLimitMs = 5000;
constexpr int lookIntervalMs = static_cast<int>(lookIntervalNs / 1'000'000);

using signalWait = int (*)(const sigset_t*, siginfo_t*, const timespec*);

bool anotherJobHasTheTerminal() {
  const pid_t foreground = tcgetpgrp(STDOUT_FILENO);
  return foreground >= 0 && foreground != getpgrp();
}

void waitUntilAnotherJobHasTheTerminal() {
  const timespec look{0, lookIntervalNs};
  for (int waited = 0; waited < stopWaitLimitMs && !anotherJobHasTheTerminal(); waited += lookIntervalMs) {
    nanosleep(&look, nullptr);
  }
}

}  // namespace

extern "C" int sigtimedwait(const sigset_t* signals, siginfo_t* signal, const timespec* timeout) {
  static const auto systemsOwn = reinterpret_cast<signalWait>(dlsym(RTLD_NEXT, "sigtimedwait"));
  const int taken = systemsOwn(signals, signal, timeout);
  if (taken == SIGTSTP) waitUntilAnotherJobHasTheTerminal();
  return taken;
}
