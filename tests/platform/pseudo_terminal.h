#pragma once
// Pseudo terminals for the tests: a new one opened, and a terminal's output queue filled to the
// brim, so that the next write of any program to that terminal waits. The queue moves what it holds
// on to the reader's side a while after a write, and then takes more: it counts as full once it
// stays without room for a while.

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// Opens a new pseudo terminal: its controller's side, which reads what the terminal shows, and the
// terminal itself, neither of them the process's controlling terminal. False when either failed.
inline bool openPseudoTerminal(int& controller, int& terminal) {
  controller = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (controller < 0 || grantpt(controller) != 0 || unlockpt(controller) != 0) return false;
  terminal = open(ptsname(controller), O_RDWR | O_NOCTTY | O_CLOEXEC);
  return terminal >= 0;
}

// Fills the queue of the terminal at `path` through a description of its own, which may not wait,
// with null characters, which terminals ignore, so that the screen stays as it is. False when the
// terminal cannot be opened or a write failed for another reason than a full queue.
inline bool fillTerminalQueue(const std::string& path) {
  constexpr int settleMs = 200;
  const int writer = open(path.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (writer < 0) return false;
  const std::string nulls(4096, '\0');
  bool full = false;
  for (;;) {
    while (write(writer, nulls.data(), nulls.size()) > 0) {
    }
    if (errno != EAGAIN) break;
    pollfd room{writer, POLLOUT, 0};
    if (poll(&room, 1, settleMs) == 0) {
      full = true;
      break;
    }
  }
  close(writer);
  return full;
}
