#include "controller/page_screen.h"

#include <atomic>
#include <cstdio>
#include <iostream>

#include "controller/controller_globals.h"
#include "controller/curses_screen.h"
#include "controller/page_message.h"
#include "controller/page_window.h"
#include "controller/terminal_hold.h"

namespace {

// The terminal cannot hold even a page of one pane.
const char* const terminalTooSmallText = "ei \xC3\xB5nnestunud luua minimaalse suurusega akent";
const char* const windowFailedText = "mingi jama akna loomisega";

std::optional<pane_grid> currentGrid;
std::atomic<bool> retakeAsked{false};

std::optional<pane_grid> gridOfScreen() { return fitPaneGrid(screenLines(), screenColumns()); }

// A terminal cut off during the write loses the text; the write's failure stays with it, so that
// standard output goes on for the next lines.
void printReason(const char* reason) {
  {
    const terminalWriteBound bound;
    std::cout << "\n\n" << reason << std::endl;
  }
  std::cout.clear();
  std::clearerr(stdout);
}

// Closing curses gives the terminal the settings the server found; while the server serves on, it
// holds the terminal between pages with flow control off. At its end the found settings stay.
void closeCursesScreenKeepingTheHold() {
  closeCursesScreen();
  if (!shutdownFlag) turnFlowControlOffAgain();
}

int giveUpScreen(const char* reason) {
  closeCursesScreenKeepingTheHold();
  printReason(reason);
  return screenNotOpened;
}

void showTerminalTooSmall() {
  writePageText(0, 0, terminalTooSmallText);
  refreshPageWindow();
}

}  // namespace

int initScreen() {
  if (!openCursesScreen()) return screenNotOpened;
  currentGrid = gridOfScreen();
  if (!currentGrid) return giveUpScreen(terminalTooSmallText);
  if (!makePageWindow()) {
    currentGrid.reset();
    return giveUpScreen(windowFailedText);
  }
  setPageOwnsTerminal(true);
  return screenOpened;
}

void closeScreen() {
  currentGrid.reset();
  deletePageWindow();
  closeCursesScreenKeepingTheHold();
}

std::optional<pane_grid> pageGrid() { return currentGrid; }

bool paneColumnShown(int paneColumn) { return currentGrid && paneColumn <= currentGrid->columns; }

bool followTerminalResize() {
  if (!pageWindowExists() || !followTerminalSize()) return false;
  adoptScreenSize();
  return true;
}

void adoptScreenSize() {
  if (!pageWindowExists()) return;
  fitPageWindowToTerminal();
  currentGrid = gridOfScreen();
  if (!currentGrid) showTerminalTooSmall();
}

bool followTerminalReconnect() {
  if (!reconnectTerminal()) return false;
  // A cut-off during a retake loses the page's modes too (its alternate screen, its keypad's mode),
  // which only taking curses mode up anew sends again.
  askForTerminalRetake();
  adoptScreenSize();
  return true;
}

void askForTerminalRetake() { retakeAsked = true; }

bool followTerminalRetake() {
  // A request that finds the server off the terminal again waits until it holds it once more.
  if (!terminalHeld()) return false;
  if (!pageWindowExists()) {
    // Between two runs: a page that closed while another job had the terminal left its screen,
    // whether or not a signal or a look told the server that it holds the terminal again.
    retakeAsked = false;
    takeOffScreenLeftShown();
    return false;
  }
  if (!retakeAsked.exchange(false)) return false;
  // Curses mode may still be on, when the server stopped without hearing of it: the shell gave
  // the terminal its own modes meanwhile, which only taking curses mode up anew replaces.
  leaveCursesModeKeepingSettings();
  followTerminalSize();
  resumeCursesMode();
  adoptScreenSize();
  return true;
}
