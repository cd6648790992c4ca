// Preloaded into the server by an end-to-end test, in place of the system's sigtimedwait: a stop
// signal that a thread takes through it is handed on only once another job has the terminal on
// standard output, as a shell that has seen a script around the server stop takes it, so that the
// server hears of its stop after the shell has its terminal back. Where STOP_HANDLING_AWAITS_PAGE_CLOSE
// is set, it is handed on only once the page's window has been deleted too, after the signal came:
// a run that ends meanwhile closes its page while the shell has the terminal and before the server
// stops. It waits at most stopWaitLimitMs for all that. The library stands in for curses' delwin
// as well, to count the windows deleted.
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

namespace {

constexpr long lookIntervalNs = 10'000'000;
constexpr int stopWaitLimitMs = 5000;
constexpr int lookIntervalMs = static_cast<int>(lookIntervalNs / 1'000'000);

using signalWait = int (*)(const sigset_t*, siginfo_t*, const timespec*);
using windowDeletion = int (*)(void*);

std::atomic<unsigned> windowsDeleted{0};

bool anotherJobHasTheTerminal() {
  const pid_t foreground = tcgetpgrp(STDOUT_FILENO);
  return foreground >= 0 && foreground != getpgrp();
}

bool awaitsPageClose() { return getenv("STOP_HANDLING_AWAITS_PAGE_CLOSE") != nullptr; }

bool readyToStop(unsigned windowsDeletedBefore) {
  if (!anotherJobHasTheTerminal()) return false;
  return !awaitsPageClose() || windowsDeleted > windowsDeletedBefore;
}

void waitUntilReadyToStop() {
  const unsigned windowsDeletedBefore = windowsDeleted;
  const timespec look{0, lookIntervalNs};
  for (int waited = 0; waited < stopWaitLimitMs && !readyToStop(windowsDeletedBefore); waited += lookIntervalMs) {
    nanosleep(&look, nullptr);
  }
}

}  // namespace

extern "C" int sigtimedwait(const sigset_t* signals, siginfo_t* signal, const timespec* timeout) {
  static const auto systemsOwn = reinterpret_cast<signalWait>(dlsym(RTLD_NEXT, "sigtimedwait"));
  const int taken = systemsOwn(signals, signal, timeout);
  if (taken == SIGTSTP) waitUntilReadyToStop();
  return taken;
}

// Curses' own, counted once the window is gone.
extern "C" int delwin(void* window) {
  static const auto cursesOwn = reinterpret_cast<windowDeletion>(dlsym(RTLD_NEXT, "delwin"));
  const int result = cursesOwn(window);
  ++windowsDeleted;
  return result;
}
