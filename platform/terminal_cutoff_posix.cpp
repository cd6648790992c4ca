#include "platform/terminal_cutoff.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

static_assert(sizeof(timer_t) <= sizeof(void*), "a timer's id fits the bound's slot");

int cutoffSignal() { return SIGRTMIN; }

int terminalCopy = -1;
int nullDevice = -1;
std::atomic<bool> cutOff{false};

// Runs on the thread whose write outlasted its bound. Its waiting write returns early, and the
// next one finds the null device. No restart, so that the wait ends at the switch.
void cutOffTerminal(int) {
  const int savedErrno = errno;
  if (dup2(nullDevice, STDOUT_FILENO) >= 0) cutOff = true;
  errno = savedErrno;
}

bool installCutoffHandler() {
  struct sigaction action{};
  action.sa_handler = cutOffTerminal;
  sigemptyset(&action.sa_mask);
  return sigaction(cutoffSignal(), &action, nullptr) == 0;
}

bool cutoffPrepared() { return terminalCopy >= 0 && nullDevice >= 0; }

}  // namespace

bool prepare_terminal_cutoff() {
  if (!isatty(STDOUT_FILENO)) return false;
  if (nullDevice < 0) nullDevice = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (terminalCopy >= 0) close(terminalCopy);
  terminalCopy = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  cutOff = false;
  return cutoffPrepared() && installCutoffHandler();
}

bounded_terminal_write::bounded_terminal_write(unsigned milliseconds) {
  if (!cutoffPrepared() || cutOff) return;
  sigevent event{};
  event.sigev_notify = SIGEV_THREAD_ID;
  event.sigev_signo = cutoffSignal();
  // This C library names the thread's field only in its own union.
  event._sigev_un._tid = gettid();
  timer_t id{};
  if (timer_create(CLOCK_MONOTONIC, &event, &id) != 0) return;
  itimerspec bound{};
  bound.it_value.tv_sec = static_cast<time_t>(milliseconds / 1000);
  bound.it_value.tv_nsec = static_cast<long>(milliseconds % 1000) * 1000000L;
  timer = id;
  armed = timer_settime(id, 0, &bound, nullptr) == 0;
  if (!armed) timer_delete(id);
}

bounded_terminal_write::~bounded_terminal_write() {
  if (armed) timer_delete(static_cast<timer_t>(timer));
}

bool terminal_cut_off() { return cutOff; }

bool reconnect_terminal() {
  if (!cutOff) return false;
  pollfd terminal{terminalCopy, POLLOUT, 0};
  if (poll(&terminal, 1, 0) != 1 || (terminal.revents & POLLOUT) == 0) return false;
  // Cleared first: a cut-off that comes in between leaves the flag set, and the next call switches back.
  cutOff = false;
  if (dup2(terminalCopy, STDOUT_FILENO) >= 0) return true;
  cutOff = true;
  return false;
}

}  // namespace platform
