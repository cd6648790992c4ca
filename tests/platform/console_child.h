#pragma once
// A child process of a test that installs the console handlers as the program's main does, before
// it has any other thread, and whose handlers send what they hear back through a pipe; and a signal
// ignored in the test, so that a child made meanwhile starts with it ignored.

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/console_control.h"

namespace consoleEvents {

// Far longer than a handler of the tests takes.
constexpr auto eventPatience = std::chrono::seconds(10);

inline int eventPipe = -1;

inline void writeCode(char code) { [[maybe_unused]] const ssize_t written = write(eventPipe, &code, 1); }

// The event's number, then 't' when the terminal sent it or 'e' when it came from elsewhere.
inline void writeEvent(platform::console_event event, platform::signal_origin origin) {
  writeCode(static_cast<char>('0' + static_cast<int>(event)));
  writeCode(origin == platform::signal_origin::terminal ? 't' : 'e');
}

inline std::string eventCode(platform::console_event event, char origin) {
  return {static_cast<char>('0' + static_cast<int>(event)), origin};
}

// The stop key, another stop and the continue; the quiet intervals between them are left out.
inline void writeJobEvent(platform::job_event event) {
  if (event == platform::job_event::stop_key) writeCode('k');
  if (event == platform::job_event::stopping) writeCode('s');
  if (event == platform::job_event::continued) writeCode('c');
}

// A child process that installs the handlers before it has any other thread, as main does, and
// whose events come back through a pipe. The child runs `body`, then waits to be killed.
class consoleChild {
 public:
  template <class Body>
  consoleChild(platform::console_handler onConsole, platform::job_handler onJob, Body body) {
    int ends[2];
    if (pipe(ends) != 0) return;
    process = fork();
    if (process == 0) {
      close(ends[0]);
      eventPipe = ends[1];
      if (!platform::install_console_handler(onConsole, onJob)) _exit(2);
      body();
      for (;;) pause();
    }
    close(ends[1]);
    events = ends[0];
  }
  consoleChild(const consoleChild&) = delete;
  consoleChild& operator=(const consoleChild&) = delete;
  ~consoleChild() {
    if (process > 0) {
      kill(process, SIGKILL);
      waitpid(process, nullptr, 0);
    }
    if (events >= 0) close(events);
  }

  // A console event's two codes, or "" when they did not come within the patience.
  std::string nextConsoleEvent() const {
    const std::string event = nextEvent();
    return event.empty() ? "" : event + nextEvent();
  }

  // The next event's code, or "" when none came within the patience.
  std::string nextEvent() const {
    pollfd waiting{events, POLLIN, 0};
    const int patienceMs = static_cast<int>(std::chrono::milliseconds(eventPatience).count());
    char code = 0;
    if (poll(&waiting, 1, patienceMs) != 1 || read(events, &code, 1) != 1) return "";
    return std::string(1, code);
  }

  // True once the child is stopped, false when it is not within the patience.
  bool stops() const {
    const auto deadline = std::chrono::steady_clock::now() + eventPatience;
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (waitpid(process, &status, WNOHANG | WUNTRACED) == process && WIFSTOPPED(status)) {
        return WSTOPSIG(status) == SIGTSTP;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }

  // True when the child is running (not stopped, not ended) now.
  bool running() const {
    int status = 0;
    return waitpid(process, &status, WNOHANG | WUNTRACED) == 0;
  }

  void signal(int number) const { kill(process, number); }

 private:
  pid_t process = -1;
  int events = -1;
};

// Ignores a signal in the test process while it lives, so that a child made meanwhile starts with
// it ignored, as a program started with it ignored does.
class ignoredInTheTest {
 public:
  explicit ignoredInTheTest(int number) : signalNumber(number) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(signalNumber, &ignore, &previous);
  }
  ignoredInTheTest(const ignoredInTheTest&) = delete;
  ignoredInTheTest& operator=(const ignoredInTheTest&) = delete;
  ~ignoredInTheTest() { sigaction(signalNumber, &previous, nullptr); }

 private:
  int signalNumber;
  struct sigaction previous {};
};

}  // namespace consoleEvents
