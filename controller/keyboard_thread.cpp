#include "controller/keyboard_thread.h"

#include <climits>
#include <mutex>
#include <optional>

#include "controller/controller_globals.h"
#include "controller/curses_screen.h"
#include "controller/keyboard_pass.h"
#include "controller/page_header.h"
#include "controller/page_message.h"
#include "controller/page_screen.h"
#include "controller/page_screen_request.h"
#include "controller/page_window.h"
#include "controller/page_window_lock.h"
#include "controller/semaphore_hold.h"
#include "controller/server_object.h"
#include "platform/sleep.h"

namespace {

constexpr unsigned keyboardPassMs = 30;
// A redraw waits this long at most for the command under way; meanwhile no key is read.
constexpr unsigned commandWaitMs = 100;

struct key_reading {
  int key = keyboard_pass::noKey;
  // The window was cleared, or is new: the page must be drawn whole.
  bool cleared = false;
  // No panes while the terminal is too small for the page; no key is taken then.
  pane_grid grid{0, 0};
};

// Opens or closes the screen when a server object could not; a terminal that takes output again
// after it was cut off, or that the server holds again after it let go of it, missed what the page
// wrote meanwhile.
key_reading readOneKey() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  const bool reconnected = followTerminalReconnect();
  const bool retaken = followTerminalRetake();
  followPageScreenRequest();
  key_reading reading;
  reading.cleared = followTerminalResize() || pageScreenOpenedAnew() || reconnected || retaken;
  const int key = readPageKey();
  if (isTerminalResizeKey(key)) {
    adoptScreenSize();
    reading.cleared = true;
  }
  const std::optional<pane_grid> grid = pageGrid();
  if (grid) {
    reading.grid = *grid;
    reading.key = key;
  }
  if (reading.cleared) {
    // The next redraw must draw whatever the position is.
    lastScrollX = INT_MIN;
    lastScrollY = INT_MIN;
  }
  return reading;
}

// The server object and the network it draws from change only under "execSemaphore", which a
// command holds throughout; there is no server object before the semaphore exists. False when a
// command held it for longer than a redraw waits.
bool redrawBetweenCommands(scroll_position& position) {
  mySemaphore* const commandLock = execSemaphore;
  if (commandLock == nullptr) return true;
  const semaphoreHold command(*commandLock, commandWaitMs);
  if (!command.holds()) return false;
  const semaphoreHold network(*net_exist_semaphore);
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  if (serverObject != nullptr && netObject != nullptr) serverObject->redraw(&position.x, &position.y);
  return true;
}

// The panes stay as the last redraw left them; only the header says that a step is under way.
// Before the first step of a server object there is no step to name.
void drawCommandInProcess() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  const int step = stepNumber;
  if (pageGrid() && step >= 0) drawStepInProcess(step);
}

void requestRedraw(scroll_position& position) {
  if (!redrawBetweenCommands(position)) drawCommandInProcess();
}

// Shows the window on the terminal, which may take its time, with no lock held but the window's.
void showPage() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  if (pageGrid()) drawPageMessage(pageMessage());
  refreshPageWindow();
}

void runKeyboardPass(keyboard_pass& pass, scroll_position& position) {
  const key_reading reading = readOneKey();
  const bool redrawAsked = pass.take(reading.key, reading.grid, position);
  if (!redrawAsked && !reading.cleared) return;
  requestRedraw(position);
  showPage();
}

// The server is ending: the terminal is given back before the screen goes.
void closePageScreenAtTheEnd() {
  const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
  giveTerminalBack();
  closeScreen();
}

}  // namespace

std::uint32_t keyboardThreadProc(void*) {
  keyboard_pass pass;
  scroll_position position;
  while (!shutdownFlag) {
    runKeyboardPass(pass, position);
    platform::sleep_milliseconds(keyboardPassMs);
  }
  closePageScreenAtTheEnd();
  --threadCount;
  return 1;
}
