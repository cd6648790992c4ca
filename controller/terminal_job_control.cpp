#include "controller/terminal_job_control.h"

#include <mutex>

#include "controller/console_line_router.h"
#include "controller/curses_screen.h"
#include "controller/page_screen.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_hold.h"

namespace {

// The page leaves curses mode and the server lets go under the window's lock, so that no drawing
// takes curses mode up again in between.
void leaveTerminalBeforeTheStop() {
  if (!terminalHoldStarted()) return;
  // A job in the background has nothing of the terminal to give back.
  if (!terminalHeld()) {
    letGoOfTerminal();
    return;
  }
  {
    const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
    suspendCursesMode();
    letGoOfTerminal();
  }
  waitForLineUnderWay();
}

}  // namespace

void followJobEvent(platform::job_event event) {
  switch (event) {
    case platform::job_event::stopping:
      leaveTerminalBeforeTheStop();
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
