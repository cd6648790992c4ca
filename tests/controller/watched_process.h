#pragma once
// A process that the test did not start as its own child (a server that a shell runs inside tmux,
// tmux's own server), watched through a process descriptor: the test can wait for its end although
// it cannot reap it, and a signal never reaches a later process that was given the same number.
// The system calls are made directly: the C library's declarations of them lack C linkage.

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <string>

class watchedProcess {
 public:
  // Watches no process: there is nothing to end.
  watchedProcess() = default;
  // Watches process `pid`. One that has ended already counts as ended; one that cannot be watched
  // (no number, no descriptor left) is unknown, and waiting for its end fails.
  explicit watchedProcess(pid_t pid) : id(pid) {
    if (pid <= 0) {
      state = watch::unknown;
      return;
    }
    descriptor = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    state = descriptor >= 0 ? watch::watching : errno == ESRCH ? watch::ended : watch::unknown;
  }
  watchedProcess(watchedProcess&& other) noexcept { *this = std::move(other); }
  watchedProcess& operator=(watchedProcess&& other) noexcept {
    std::swap(id, other.id);
    std::swap(descriptor, other.descriptor);
    std::swap(state, other.state);
    return *this;
  }
  watchedProcess(const watchedProcess&) = delete;
  watchedProcess& operator=(const watchedProcess&) = delete;
  ~watchedProcess() {
    if (descriptor >= 0) close(descriptor);
  }

  // True when the watch knows what became of the process: it runs or it has ended.
  bool identified() const { return state != watch::unknown; }

  // True while the process has not ended. One that has ended holds no descriptor any more (no
  // socket, no file) even before its parent reaps it.
  bool alive() const { return state == watch::unknown || (state == watch::watching && !endsWithin(0)); }

  // Waits until the process has ended; false when it still runs after `patience` or is unknown.
  bool waitForEnd(std::chrono::milliseconds patience) const {
    if (state == watch::unknown) return false;
    return state != watch::watching || endsWithin(patience.count());
  }

  void signal(int number) const {
    if (state == watch::watching) syscall(SYS_pidfd_send_signal, descriptor, number, nullptr, 0);
  }

  // Kills the process unless it has ended, then waits for its end; false when it outlived `patience`.
  bool killAndWaitForEnd(std::chrono::milliseconds patience) const {
    if (!alive()) return true;
    signal(SIGKILL);
    return waitForEnd(patience);
  }

  // True while the process is stopped (by a stop signal, and not continued since).
  bool stopped() const {
    std::ifstream file("/proc/" + std::to_string(id) + "/stat");
    std::string line;
    std::getline(file, line);
    // The state follows the program's name, which stands in parentheses and may hold any character.
    const std::size_t nameEnd = line.rfind(')');
    const bool stoppedState = nameEnd != std::string::npos && line.size() > nameEnd + 2 && line[nameEnd + 2] == 'T';
    return stoppedState && alive();
  }

  // The name of the program the process runs now, or "" once it has ended.
  std::string programName() const {
    if (state != watch::watching) return "";
    std::ifstream file("/proc/" + std::to_string(id) + "/comm");
    std::string name;
    std::getline(file, name);
    // Read before the check: a process alive after the read had the number during it as well.
    return alive() ? name : "";
  }

 private:
  enum class watch { nothing, watching, ended, unknown };

  // True when the process ends within `milliseconds` (0: has it ended now).
  bool endsWithin(long milliseconds) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      pollfd end{descriptor, POLLIN, 0};
      const int ready = poll(&end, 1, static_cast<int>(std::max<long>(0, left.count())));
      if (ready > 0) return true;
      if (ready == 0 || errno != EINTR) return false;
    }
  }

  pid_t id = -1;
  int descriptor = -1;
  watch state = watch::nothing;
};
