// Preloaded into the server by an end-to-end test, in place of the system's tcsetattr: each write of
// a terminal's settings waits 150 ms first, so that a shell that takes the terminal back while the
// server leaves it does so between the server's last look and its write. Where SETTINGS_WRITES_LOG
// names a file, each write then adds a line to it, "ixon" or "-ixon" for the flow control it writes
// and "foreground" or "background" for where the writing process stood as it wrote.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

namespace {

constexpr long writeDelayNs = 150'000'000;

using settingsWrite = int (*)(int, int, const termios*);

// A terminal that is not the controlling terminal has no foreground to lose.
bool inForeground(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  return foreground < 0 || foreground == getpgrp();
}

void writeDown(bool flowControl, bool foreground) {
  const char* const path = getenv("SETTINGS_WRITES_LOG");
  if (path == nullptr) return;
  char line[32] = "";
  strcat(line, flowControl ? "ixon" : "-ixon");
  strcat(line, foreground ? " foreground\n" : " background\n");
  const int log = open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (log < 0) return;
  [[maybe_unused]] const ssize_t written = write(log, line, strlen(line));
  close(log);
}

}  // namespace

extern "C" int tcsetattr(int fd, int when, const termios* settings) {
  static const auto systemsOwn = reinterpret_cast<settingsWrite>(dlsym(RTLD_NEXT, "tcsetattr"));
  const timespec delay{0, writeDelayNs};
  nanosleep(&delay, nullptr);
  const bool foreground = inForeground(fd);
  const int result = systemsOwn(fd, when, settings);
  writeDown((settings->c_iflag & IXON) != 0, foreground);
  return result;
}
