#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

namespace {

int keptTerminal = -1;
termios keptSettings{};

}  // namespace

bool is_terminal(int fd) { return isatty(fd) == 1; }

bool query_terminal_size(int fd, terminal_size& size) {
  winsize window{};
  if (ioctl(fd, TIOCGWINSZ, &window) != 0 || window.ws_row == 0 || window.ws_col == 0) return false;
  size = {window.ws_row, window.ws_col};
  return true;
}

bool disable_flow_control(int fd) {
  termios modes{};
  if (tcgetattr(fd, &modes) != 0) return false;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF);
  return tcsetattr(fd, TCSANOW, &modes) == 0;
}

bool keep_terminal_settings(int fd) {
  if (tcgetattr(fd, &keptSettings) != 0) return false;
  keptTerminal = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  return keptTerminal >= 0;
}

void restore_kept_terminal_settings() {
  if (keptTerminal >= 0) tcsetattr(keptTerminal, TCSANOW, &keptSettings);
}

}  // namespace platform
