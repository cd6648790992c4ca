#pragma once
// Fills the output queue of a pseudo terminal that nobody reads, so that the next write of any
// program to it waits until its reader reads again.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>

// How long a full queue stays full before it counts as full to the brim.
constexpr int fullQueueSettleMs = 200;

// Fills the queue of the terminal named `terminalName` through a description of its own, which may
// not wait. The queue moves what it holds on to the reader's side a while after a write, and then
// takes more. Terminals ignore the null character, so the filling leaves their screen as it is.
// False when it could not be filled.
inline bool fillTerminalQueue(const std::string& terminalName) {
  const int writer = open(terminalName.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (writer < 0) return false;
  const std::string block(4096, '\0');
  bool full = false;
  for (;;) {
    while (write(writer, block.data(), block.size()) > 0) {
    }
    if (errno != EAGAIN) break;
    pollfd room{writer, POLLOUT, 0};
    if (poll(&room, 1, fullQueueSettleMs) == 0) {
      full = true;
      break;
    }
  }
  close(writer);
  return full;
}
