/*
 * Turns each server object's wish for a screen into the screen actually shown. A request stores a
 * ticket in screenAskedFor: a fresh number for a new object, noScreen for one that ends. It then
 * tries the window lock for up to 20 ms and, if it gets it, follows the ticket at once. Otherwise
 * the ticket waits in the atomic until a later followPageScreenRequest call under the lock.
 */
#include "controller/page_screen_request.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <utility>

#include "controller/curses_screen.h"
#include "controller/page_screen.h"
#include "controller/page_window_lock.h"
#include "controller/terminal_hold.h"

namespace {

constexpr unsigned noScreen = 0;
// The longest a server object waits for the window to open or close the screen itself.
constexpr std::chrono::milliseconds windowWaitLimit{20};

std::atomic<unsigned> screensAskedFor{noScreen};
std::atomic<unsigned> screenAskedFor{noScreen};
// Guarded by pageWindowLock.
unsigned screenShown = noScreen;
bool screenOpenedAnew = false;

void followWhenTheWindowIsFree() {
  std::unique_lock<steadyTimedMutex> window(pageWindowLock, std::defer_lock);
  if (window.try_lock_for(windowWaitLimit)) followPageScreenRequest();
}

}  // namespace

void askForPageScreen() {
  // Every request gets a new number, so a newer object always differs from the one shown: with
  // screen 3 shown, ticket 4 closes 3 and opens 4.
  screenAskedFor = ++screensAskedFor;
  followWhenTheWindowIsFree();
}

void askForNoPageScreen() {
  screenAskedFor = noScreen;
  followWhenTheWindowIsFree();
}

void followPageScreenRequest() {
  const unsigned asked = screenAskedFor;
  // Once the screen for a ticket is shown, asking again for that ticket does nothing.
  if (asked == screenShown) return;
  if (screenShown != noScreen) {
    closeScreen();
    screenShown = noScreen;
  }
  if (asked == noScreen || terminalCutOff() || !terminalHeld()) return;
  initScreen();
  if (terminalCutOff()) {
    closeScreen();
    return;
  }
  screenShown = asked;
  screenOpenedAnew = true;
}

// Reads the flag and clears it in one step.
bool pageScreenOpenedAnew() { return std::exchange(screenOpenedAnew, false); }
