#include "controller/terminal_job_control.h"

#include <mutex>

#include "controller/console_line_router.h"
#include "controller/curses_screen.h"
#include "controller/page_screen.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_hold.h"

namespace {

enum class stopSender { theTerminalsStopKey, elsewhere };

// The page leaves curses mode and the server lets go under the window's lock, so that no drawing
// takes curses mode up again in between. The stop key was typed while the server's job had the
// terminal, though the shell may have it back already: the page's modes and screen leave it
// wherever the server stands now.
void leaveTerminalBeforeTheStop(stopSender sender) {
  if (!terminalHoldStarted()) return;
  const bool stopKey = sender == stopSender::theTerminalsStopKey;
  // A job in the background has nothing of the terminal to give back.
  if (!stopKey && !terminalHeld()) {
    letGoOfTerminal();
    return;
  }
  {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    leaveCursesModeKeepingSettings();
    if (stopKey) {
      letGoOfTerminalAtTheStopKey();
    } else {
      letGoOfTerminal();
    }
  }
  waitForLineUnderWay();
}

}  // namespace

void followJobEvent(platform::job_event event) {
  switch (event) {
    case platform::job_event::stop_key:
      leaveTerminalBeforeTheStop(stopSender::theTerminalsStopKey);
      return;
    case platform::job_event::stopping:
      leaveTerminalBeforeTheStop(stopSender::elsewhere);
      return;
    case platform::job_event::continued:
      // Also when the server held the terminal: a stop it never heard of (SIGSTOP) let the shell
      // give the terminal its own modes.
      if (holdTerminalAgain()) askForTerminalRetake();
      return;
    case platform::job_event::while_passed:
      if (followForegroundMove()) askForTerminalRetake();
      return;
  }
}
