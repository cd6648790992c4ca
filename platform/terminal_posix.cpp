#include "platform/terminal.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <iterator>
#include <mutex>

namespace platform {

namespace {

constexpr int noSettings = -1;

int keptTerminal = -1;
// Settings are kept into the slot not in use and only then published, so that a restore from a
// thread about to end the program never reads settings half-written.
termios keptSettings[2]{};
std::atomic<int> settingsInUse{noSettings};

// What the program gave the terminal: the settings without flow control, and those counted as its
// own besides (a screen's modes). Guarded by ownSettingsGuard.
enum ownSettingsSlot { withoutFlowControl, countedAsOwn, ownSettingsSlots };
std::mutex ownSettingsGuard;
termios ownSettings[ownSettingsSlots]{};
bool ownSettingsKept[ownSettingsSlots]{};

void keepOwnSettings(ownSettingsSlot slot, const termios& settings) {
  const std::lock_guard<std::mutex> guard(ownSettingsGuard);
  ownSettings[slot] = settings;
  ownSettingsKept[slot] = true;
}

// Field by field: the structure has padding, which the system need not fill alike.
bool sameSettings(const termios& first, const termios& second) {
  return first.c_iflag == second.c_iflag && first.c_oflag == second.c_oflag && first.c_cflag == second.c_cflag &&
         first.c_lflag == second.c_lflag && first.c_line == second.c_line &&
         std::equal(std::begin(first.c_cc), std::end(first.c_cc), std::begin(second.c_cc)) &&
         cfgetispeed(&first) == cfgetispeed(&second) && cfgetospeed(&first) == cfgetospeed(&second);
}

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
  {
    const std::lock_guard<std::mutex> guard(ownSettingsGuard);
    std::fill(std::begin(ownSettingsKept), std::end(ownSettingsKept), false);
  }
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
  constexpr tcflag_t flowControl = IXON | IXOFF;
  termios modes{};
  if (keptTerminal < 0 || tcgetattr(keptTerminal, &modes) != 0) return false;
  if ((modes.c_iflag & flowControl) == 0) return true;
  modes.c_iflag &= ~flowControl;
  if (tcsetattr(keptTerminal, TCSANOW, &modes) != 0) return false;
  // The system may not take every setting as given: what counts is what the terminal holds.
  if (tcgetattr(keptTerminal, &modes) == 0) keepOwnSettings(withoutFlowControl, modes);
  return true;
}

bool count_terminal_settings_as_own() {
  termios settings{};
  if (keptTerminal < 0 || tcgetattr(keptTerminal, &settings) != 0) return false;
  keepOwnSettings(countedAsOwn, settings);
  return true;
}

bool kept_terminal_holds_own_settings() {
  termios current{};
  if (keptTerminal < 0 || tcgetattr(keptTerminal, &current) != 0) return false;
  const std::lock_guard<std::mutex> guard(ownSettingsGuard);
  for (int slot = 0; slot < ownSettingsSlots; ++slot) {
    if (ownSettingsKept[slot] && sameSettings(current, ownSettings[slot])) return true;
  }
  return false;
}

bool kept_terminal_holds_kept_settings() {
  const int slot = settingsInUse;
  termios current{};
  if (keptTerminal < 0 || slot == noSettings || tcgetattr(keptTerminal, &current) != 0) return false;
  return sameSettings(current, keptSettings[slot]);
}

void restore_kept_terminal_settings() {
  const int slot = settingsInUse;
  if (keptTerminal >= 0 && slot != noSettings) tcsetattr(keptTerminal, TCSANOW, &keptSettings[slot]);
}

}  // namespace platform
