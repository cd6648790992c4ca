#include "controller/terminal_job_control.h"

#include <mutex>

#include "controller/console_line_router.h"
#include "controller/curses_screen.h"
#include "controller/page_screen.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_hold.h"

// The settings come back first, and all of it under the window's lock: leaving curses mode then
// keeps what the terminal holds, never puts the page's modes back over what a shell has set
// meanwhile, and no drawing takes curses mode up again in between.
void leaveTerminalLettingGo(void (*letGo)()) {
  if (!terminalHoldStarted()) return;
  {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    giveTerminalSettingsBackWhileTheServersOwn();
    leaveCursesModeKeepingSettings();
    letGo();
  }
  waitForLineUnderWay();
}

namespace {

// Found in the background: where the terminal still holds the server's own settings, no other job
// has claimed it, and a shell that restores no settings itself (dash) would leave it so: unusable,
// with the page on it. It gets the settings the server found, and the page leaves it.
void leaveTerminalNoOneClaimed() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  if (giveTerminalSettingsBackWhileTheServersOwn()) leaveCursesModeKeepingSettings();
}

// The signal may have stopped a script around the server first, and the shell may have taken the
// terminal back already: a shell that restores no settings (dash) would sit at its prompt with the
// page's modes for as long as the server stays stopped.
void leaveTerminalBeforeAStopFromElsewhere() {
  if (terminalHeld()) {
    leaveTerminalLettingGo(letGoOfTerminal);
    return;
  }
  letGoOfTerminal();
  leaveTerminalNoOneClaimed();
}

// A shell takes the terminal without a signal to the server when the server's job stopped without
// it (a script around it), or when a stop the server never heard of (SIGSTOP) was continued before
// the shell had taken the terminal.
void followForegroundMoveWithoutASignal() {
  switch (followForegroundMove()) {
    case foreground_move::taken:
      askForTerminalRetake();
      return;
    case foreground_move::lost:
      leaveTerminalNoOneClaimed();
      return;
    case foreground_move::none:
      return;
  }
}

}  // namespace

void followJobEvent(platform::job_event event) {
  switch (event) {
    case platform::job_event::stop_key:
      // The server's job had the terminal when the key came, though the shell may have it back
      // already: the page's modes and screen leave it wherever the server stands now.
      leaveTerminalLettingGo(letGoOfTerminal);
      return;
    case platform::job_event::stopping:
      leaveTerminalBeforeAStopFromElsewhere();
      return;
    case platform::job_event::continued:
      // Also when the server held the terminal: a stop it never heard of (SIGSTOP) let the shell
      // give the terminal its own modes, or take it with the page's modes still on it.
      if (holdTerminalAgain()) {
        askForTerminalRetake();
      } else {
        leaveTerminalNoOneClaimed();
      }
      return;
    case platform::job_event::while_passed:
      followForegroundMoveWithoutASignal();
      return;
  }
}

void leaveTerminalAtAnEndKey() { leaveTerminalLettingGo(letGoOfTerminalForGood); }
