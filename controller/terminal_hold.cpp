#include "controller/terminal_hold.h"

#include <unistd.h>

#include <atomic>

#include "platform/terminal.h"

namespace {

std::atomic<bool> holdStarted{false};
std::atomic<bool> held{false};
std::atomic<bool> letGoForGood{false};
// The server let go with its own settings still on the terminal and has not given it others since:
// settings it gave the terminal itself, not a user's.
std::atomic<bool> ownSettingsLeftAtLetGo{false};

// Settings that look like the server's own are a user's too (`stty -ixon` gives those of the hold
// between two runs): only those the server left there itself are its own.
bool terminalHoldsOwnSettingsLeftAtLetGo() {
  return ownSettingsLeftAtLetGo && platform::kept_terminal_holds_own_settings();
}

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
    letGoOfTerminal();
    return false;
  }
  // Settings kept while the server held the terminal would be those it gave the terminal itself;
  // so would its own settings left there where it let go (a shell that restores none took the
  // terminal back and gives it back as it found it): the settings found before stay. Whatever else
  // the terminal holds, a user may have given it at the shell's prompt meanwhile.
  if (!held && !terminalHoldsOwnSettingsLeftAtLetGo()) platform::keep_terminal_settings();
  ownSettingsLeftAtLetGo = false;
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
  ownSettingsLeftAtLetGo = false;
  return true;
}

void turnFlowControlOffAgain() {
  if (holdStarted && terminalHeld() && platform::kept_terminal_holds_kept_settings()) {
    platform::disable_flow_control();
  }
}

void letGoOfTerminal() {
  if (held.exchange(false)) ownSettingsLeftAtLetGo = platform::kept_terminal_holds_own_settings();
}

void letGoOfTerminalForGood() {
  letGoForGood = true;
  letGoOfTerminal();
}

void giveTerminalSettingsBack() { platform::restore_kept_terminal_settings(); }
