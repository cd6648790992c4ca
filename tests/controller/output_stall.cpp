// Preloaded into the server by an end-to-end test, in place of the system's write and signal waits
// and of curses' window refresh: the terminal on standard output stops taking output, as a terminal
// window that hangs, just before one write to it after each signal of a kind that the server takes.
// OUTPUT_STALL_AT names the write:
//   leave    the first after a stop key, an end key or SIGTERM (SIGTSTP, SIGINT, SIGTERM)
//   retake   the first after a continue (SIGCONT)
//   keypad   the first after a continue that turns the terminal's keypad mode on
//   repaint  the first after a continue of the first window refresh that writes
//   showing  the first after a continue of the second window refresh that writes
// Each stall adds a line to the file that OUTPUT_STALL_LOG names. The output stays stopped until
// another program starts it again (tcflow). A write to standard output once it is no terminal (the
// server cut it off) counts for nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>

namespace {

enum class stallPoint { none, leave, retake, keypad, repaint, showing };

stallPoint chosenPoint() {
  static const stallPoint point = [] {
    const char* const name = getenv("OUTPUT_STALL_AT");
    if (name == nullptr) return stallPoint::none;
    const struct {
      const char* name;
      stallPoint point;
    } points[] = {{"leave", stallPoint::leave},
                  {"retake", stallPoint::retake},
                  {"keypad", stallPoint::keypad},
                  {"repaint", stallPoint::repaint},
                  {"showing", stallPoint::showing}};
    for (const auto& known : points) {
      if (strcmp(name, known.name) == 0) return known.point;
    }
    return stallPoint::none;
  }();
  return point;
}

template <class Call>
Call systemsOwn(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

ssize_t writeAsTheSystemDoes(int fd, const void* bytes, size_t count) {
  static const auto own = systemsOwn<ssize_t (*)(int, const void*, size_t)>("write");
  return own(fd, bytes, count);
}

// Set by each signal that begins the count, cleared by the stall.
std::atomic<bool> armed{false};
std::atomic<int> refreshesWriting{0};
// The calling thread is inside a window refresh, and the number that refresh got, 0 until it writes.
thread_local bool inRefresh = false;
thread_local int refreshNumber = 0;

bool beginsTheCount(int signal) {
  switch (chosenPoint()) {
    case stallPoint::none:
      return false;
    case stallPoint::leave:
      return signal == SIGTSTP || signal == SIGINT || signal == SIGTERM;
    default:
      return signal == SIGCONT;
  }
}

void follow(int signal) {
  if (!beginsTheCount(signal)) return;
  refreshesWriting = 0;
  armed = true;
}

bool turnsTheKeypadOn(const void* bytes, size_t count) {
  using stringCapability = char* (*)(const char*);
  static const auto capability = reinterpret_cast<stringCapability>(dlsym(RTLD_DEFAULT, "tigetstr"));
  if (capability == nullptr) return false;
  const char* const keypadOn = capability("smkx");
  if (keypadOn == nullptr || keypadOn == reinterpret_cast<char*>(-1)) return false;
  return strlen(keypadOn) == count && memcmp(keypadOn, bytes, count) == 0;
}

// The number of the refresh under way among those that wrote since the count began; 0 outside one.
int writingRefresh() {
  if (!inRefresh) return 0;
  if (refreshNumber == 0) refreshNumber = ++refreshesWriting;
  return refreshNumber;
}

bool stallsAt(const void* bytes, size_t count) {
  switch (chosenPoint()) {
    case stallPoint::none:
      return false;
    case stallPoint::leave:
    case stallPoint::retake:
      return true;
    case stallPoint::keypad:
      return turnsTheKeypadOn(bytes, count);
    case stallPoint::repaint:
      return writingRefresh() == 1;
    case stallPoint::showing:
      return writingRefresh() == 2;
  }
  return false;
}

void writeDownTheStall() {
  const char* const path = getenv("OUTPUT_STALL_LOG");
  if (path == nullptr) return;
  const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (log < 0) return;
  const char line[] = "stalled\n";
  writeAsTheSystemDoes(log, line, sizeof line - 1);
  close(log);
}

void stopTheOutputAtAChosenWrite(int fd, const void* bytes, size_t count) {
  if (fd != STDOUT_FILENO || !armed || !isatty(fd) || !stallsAt(bytes, count)) return;
  if (!armed.exchange(false)) return;
  tcflow(fd, TCOOFF);
  writeDownTheStall();
}

}  // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  stopTheOutputAtAChosenWrite(fd, bytes, count);
  return writeAsTheSystemDoes(fd, bytes, count);
}

extern "C" int sigtimedwait(const sigset_t* signals, siginfo_t* signal, const timespec* timeout) {
  static const auto own = systemsOwn<int (*)(const sigset_t*, siginfo_t*, const timespec*)>("sigtimedwait");
  const int taken = own(signals, signal, timeout);
  if (taken > 0) follow(taken);
  return taken;
}

extern "C" int sigwaitinfo(const sigset_t* signals, siginfo_t* signal) {
  static const auto own = systemsOwn<int (*)(const sigset_t*, siginfo_t*)>("sigwaitinfo");
  const int taken = own(signals, signal);
  if (taken > 0) follow(taken);
  return taken;
}

// Curses' own, counted among the refreshes that write.
extern "C" int wrefresh(void* window) {
  static const auto own = systemsOwn<int (*)(void*)>("wrefresh");
  inRefresh = true;
  refreshNumber = 0;
  const int result = own(window);
  inRefresh = false;
  return result;
}
