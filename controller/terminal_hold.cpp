#include "controller/terminal_hold.h"

#include <unistd.h>

#include <atomic>

#include "platform/terminal.h"

namespace {

std::atomic<bool> holdStarted{false};
std::atomic<bool> held{false};
std::atomic<bool> letGoForGood{false};

}  // namespace

bool startTerminalHold() {
  if (!platform::keep_terminal(STDOUT_FILENO)) return false;
  holdStarted = true;
  holdTerminalAgain();
  return true;
}

bool terminalHoldStarted() { return holdStarted; }

bool terminalHeld() { return !holdStarted || (held && platform::kept_terminal_in_foreground()); }

bool holdTerminalAgain() {
  if (!holdStarted || letGoForGood) return false;
  if (!platform::kept_terminal_in_foreground()) {
    held = false;
    return false;
  }
  // Settings kept while the server held the terminal would be those it gave the terminal itself;
  // so would its own settings left there where it let go (a shell that restores none took the
  // terminal back and gives it back as it found it): the settings found before stay.
  if (!held && !platform::kept_terminal_holds_own_settings()) platform::keep_terminal_settings();
  platform::disable_flow_control();
  held = true;
  return true;
}

foreground_move followForegroundMove() {
  if (!holdStarted || letGoForGood || held == platform::kept_terminal_in_foreground()) return foreground_move::none;
  if (held) {
    letGoOfTerminal();
    return foreground_move::lost;
  }
  return holdTerminalAgain() ? foreground_move::taken : foreground_move::none;
}

bool giveTerminalSettingsBackWhileTheServersOwn() {
  if (!holdStarted || !platform::kept_terminal_holds_own_settings()) return false;
  platform::restore_kept_terminal_settings();
  return true;
}

void turnFlowControlOffAgain() {
  if (holdStarted && terminalHeld() && platform::kept_terminal_holds_kept_settings()) {
    platform::disable_flow_control();
  }
}

void letGoOfTerminal() { held = false; }

void letGoOfTerminalForGood() {
  letGoForGood = true;
  letGoOfTerminal();
}

void giveTerminalSettingsBack() { platform::restore_kept_terminal_settings(); }
