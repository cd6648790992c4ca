#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

namespace platform {

namespace {

constexpr int noSettings = -1;

int keptTerminal = -1;
// Settings are kept into the slot not in use and only then published, so that a restore from a
// thread about to end the program never reads settings half-written.
termios keptSettings[2]{};
std::atomic<int> settingsInUse{noSettings};

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool query_terminal_size(int fd, terminal_size& size) {
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) return false;
  size = {window.ws_row, window.ws_col};
  return true;
}

bool in_foreground_of(int fd) {
  const pid_t foreground = tcgetpgrp(fd);
  // The system says ENOTTY of a terminal that is not the controlling terminal.
  if (foreground < 0) return errno == ENOTTY;
  return foreground == getpgrp();
}

bool keep_terminal(int fd) {
  if (keptTerminal >= 0) close(keptTerminal);
  keptTerminal = -1;
  settingsInUse = noSettings;
  if (!is_terminal(fd)) return false;
  keptTerminal = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return keptTerminal >= 0;
}

bool kept_terminal_in_foreground() { return keptTerminal >= 0 && in_foreground_of(keptTerminal); }

bool keep_terminal_settings() {
  if (keptTerminal < 0) return false;
  const int slot = settingsInUse.load() == 0 ? 1 : 0;
  if (tcgetattr(keptTerminal, &keptSettings[slot]) != 0) return false;
  settingsInUse = slot;
  return true;
}

bool disable_flow_control() {
  termios modes{};
  if (keptTerminal < 0 || tcgetattr(keptTerminal, &modes) != 0) return false;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  return tcsetattr(keptTerminal, TCSANOW, &modes) == 0;
}

void restore_kept_terminal_settings() {
  const int slot = settingsInUse;
  if (keptTerminal >= 0 && slot != noSettings) tcsetattr(keptTerminal, TCSANOW, &keptSettings[slot]);
}

}  // namespace platform
