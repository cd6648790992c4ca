#include "controller/keyboard_thread.h"

#include <climits>
#include <optional>

#include "controller/controller_globals.h"
#include "controller/keyboard_pass.h"
#include "controller/page_screen.h"
#include "controller/page_window.h"
#include "controller/semaphore_hold.h"
#include "controller/server_object.h"
#include "platform/sleep.h"

namespace {

constexpr unsigned keyboardPassMs = 30;

struct key_reading {
  int key = keyboard_pass::noKey;
  bool resized = false;
  // No panes while the terminal is too small for the page; no key is taken then.
  pane_grid grid{0, 0};
};

key_reading readOneKey() {
  semaphoreHold window(*net_exist_semaphore);
  key_reading reading;
  reading.resized = followTerminalResize();
  const int key = readPageKey();
  if (isTerminalResizeKey(key)) {
    adoptScreenSize();
    reading.resized = true;
  }
  const std::optional<pane_grid> grid = pageGrid();
  if (grid) {
    reading.grid = *grid;
    reading.key = key;
  }
  if (reading.resized) {
    // The window was cleared: the next redraw must draw whatever the position is.
    lastScrollX = INT_MIN;
    lastScrollY = INT_MIN;
  }
  return reading;
}

// The server object and the network it draws from change only under "execSemaphore", which a
// step holds throughout; there is no server object before the semaphore exists.
void requestRedraw(scroll_position& position) {
  mySemaphore* const commandLock = execSemaphore;
  if (commandLock == nullptr) return;
  semaphoreHold command(*commandLock);
  semaphoreHold window(*net_exist_semaphore);
  if (serverObject == nullptr || netObject == nullptr) return;
  serverObject->redraw(&position.x, &position.y);
}

void runKeyboardPass(keyboard_pass& pass, scroll_position& position) {
  const key_reading reading = readOneKey();
  const bool redrawAsked = pass.take(reading.key, reading.grid, position);
  if (redrawAsked || reading.resized) requestRedraw(position);
}

}  // namespace

std::uint32_t keyboardThreadProc(void*) {
  keyboard_pass pass;
  scroll_position position;
  while (!shutdownFlag) {
    runKeyboardPass(pass, position);
    platform::sleep_milliseconds(keyboardPassMs);
  }
  --threadCount;
  return 1;
}
