#include "platform/console_control.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <initializer_list>

namespace platform {

namespace {

constexpr std::initializer_list<int> consoleSignalNumbers{SIGHUP, SIGTERM, SIGINT, SIGQUIT};
constexpr std::initializer_list<int> jobSignalNumbers{SIGTSTP, SIGCONT};
// A thread outside the terminal's foreground that uses it is let through or refused, not stopped.
constexpr std::initializer_list<int> backgroundTerminalSignalNumbers{SIGTTOU, SIGTTIN};

void addSignals(sigset_t& signals, std::initializer_list<int> numbers) {
  for (const int number : numbers) sigaddset(&signals, number);
}

sigset_t signalSet(std::initializer_list<int> numbers) {
  sigset_t signals;
  sigemptyset(&signals);
  addSignals(signals, numbers);
  return signals;
}

bool isIgnored(int signal_number) {
  struct sigaction action {};
  return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// A terminal's or a shell's signal that the process was started with ignored (`nohup` ignores the
// hang-up; a shell without job control, the interrupt and the quit of a job it starts in the
// background) stays so: it is neither blocked nor taken, and the kernel drops it as it comes.
// SIGTERM comes from the system, a service manager or `kill`, and is always taken.
sigset_t consoleSignalsToTake() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : consoleSignalNumbers) {
    if (number == SIGTERM || !isIgnored(number)) sigaddset(&signals, number);
  }
  return signals;
}

// Set once by the installation, before the console thread starts.
sigset_t consoleSignalsTaken;

sigset_t jobSignals() { return signalSet(jobSignalNumbers); }

sigset_t everySignalHandled() {
  sigset_t signals = consoleSignalsTaken;
  addSignals(signals, jobSignalNumbers);
  addSignals(signals, backgroundTerminalSignalNumbers);
  return signals;
}

console_event consoleEventOf(int signal_number) {
  if (signal_number == SIGTERM) return console_event::shutdown;
  if (signal_number == SIGINT) return console_event::ctrl_c;
  if (signal_number == SIGQUIT) return console_event::ctrl_break;
  return console_event::close;
}

// The terminal sends its keys' signals, and its hang-up, from the kernel; kill() and its kin say
// who sent theirs.
signal_origin originOf(const siginfo_t& signal) {
  return signal.si_code == SI_KERNEL ? signal_origin::terminal : signal_origin::elsewhere;
}

void* deliverConsoleEvents(void* handler_address) {
  const auto handler = reinterpret_cast<console_handler>(handler_address);
  for (;;) {
    siginfo_t signal{};
    if (sigwaitinfo(&consoleSignalsTaken, &signal) > 0) {
      handler(consoleEventOf(signal.si_signo), originOf(signal));
    }
  }
  return nullptr;
}

// Never runs, since every thread blocks the stop key's signal. It stands in place of the default
// so that a library that takes the stop key over wherever it finds the default (curses does) leaves
// it to the job thread.
void stopKeyLeftToTheJobThread(int) {}

void takeOverTheStopKey() {
  struct sigaction action {};
  action.sa_handler = stopKeyLeftToTheJobThread;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
}

bool continuePending() {
  sigset_t pending;
  return sigpending(&pending) == 0 && sigismember(&pending, SIGCONT) == 1;
}

// Stops the process as the stop key's default does, so that the shell sees its job stopped by the
// stop key. A continue that came since the stop key is kept, and the process does not stop: the
// stop signal raised here would discard it. The signal, blocked in every thread, is taken by this
// thread alone, at the moment it unblocks it.
void stopAsTheStopKeyDoes() {
  if (continuePending()) return;
  const sigset_t stopKey = signalSet({SIGTSTP});
  signal(SIGTSTP, SIG_DFL);
  kill(getpid(), SIGTSTP);
  pthread_sigmask(SIG_UNBLOCK, &stopKey, nullptr);
  pthread_sigmask(SIG_BLOCK, &stopKey, nullptr);
  takeOverTheStopKey();
}

static_assert(job_look_interval_ms < 1000, "the look interval is a fraction of a second");

// The next job signal, or si_signo 0 when none came within the look interval.
siginfo_t nextJobSignal(const sigset_t& signals) {
  const timespec interval{0, static_cast<long>(job_look_interval_ms) * 1000000L};
  siginfo_t signal{};
  if (sigtimedwait(&signals, &signal, &interval) <= 0) signal.si_signo = 0;
  return signal;
}

job_event stopEventOf(const siginfo_t& signal) {
  return originOf(signal) == signal_origin::terminal ? job_event::stop_key : job_event::stopping;
}

void* deliverJobEvents(void* handler_address) {
  const auto handler = reinterpret_cast<job_handler>(handler_address);
  const sigset_t signals = jobSignals();
  for (;;) {
    const siginfo_t signal = nextJobSignal(signals);
    if (signal.si_signo == 0) {
      handler(job_event::while_passed);
      continue;
    }
    if (signal.si_signo == SIGTSTP) {
      handler(stopEventOf(signal));
      stopAsTheStopKeyDoes();
      // The continue that ended the stop is heard as a signal of its own.
      if (continuePending()) continue;
    }
    handler(job_event::continued);
  }
  return nullptr;
}

bool startSignalThread(void* (*body)(void*), void* handler_address) {
  pthread_t thread;
  if (pthread_create(&thread, nullptr, body, handler_address) != 0) return false;
  pthread_detach(thread);
  return true;
}

}  // namespace

bool install_console_handler(console_handler on_console_event, job_handler on_job_event) {
  signal(SIGPIPE, SIG_IGN);
  consoleSignalsTaken = consoleSignalsToTake();
  const sigset_t signals = everySignalHandled();
  if (pthread_sigmask(SIG_BLOCK, &signals, nullptr) != 0) return false;
  // A system may drop an ignored signal though it is blocked, rather than keep it for the wait; once
  // blocked, the default never acts.
  signal(SIGTERM, SIG_DFL);
  takeOverTheStopKey();
  return startSignalThread(deliverConsoleEvents, reinterpret_cast<void*>(on_console_event)) &&
         startSignalThread(deliverJobEvents, reinterpret_cast<void*>(on_job_event));
}

}  // namespace platform
