#pragma once
// The console page's entry points as the server calls them. Each stays null until a console page
// installs itself; without one the server runs and logs as usual, with no window and no keyboard
// thread. The entries that draw are called with pageWindowLock held; the entries that open and close
// the window wait for it a few milliseconds at most, and otherwise leave it to the keyboard thread.

#include "syslib/myThread.h"

class MelvarisController_Server_base;

struct statusPageHooks {
  // The keyboard thread's body, started and counted by the initialiser.
  myThread::routine keyboardThreadProc = nullptr;
  // Asks for the page's window of a new server object, in place of any window shown.
  void (*openScreen)(MelvarisController_Server_base& server) = nullptr;
  // Asks for the window to be deleted and the terminal given back as it was.
  void (*closeScreen)() = nullptr;
  // Gives the terminal back at once, with the settings it had at the start, from a thread about to
  // end the program; takes no lock.
  void (*restoreTerminal)() = nullptr;
  // Draws the whole page into the window at the scroll position, which it may correct.
  void (*drawStatusPage)(MelvarisController_Server_base& server, int& scrollX, int& scrollY) = nullptr;
  // The output energy levels of the previous step (`before`) or of this one.
  void (*drawValueColumns)(MelvarisController_Server_base& server, bool before) = nullptr;
  // The trace points of probe `probe` of the energy trace record at a column and row block.
  void (*drawOperantColumns)(MelvarisController_Server_base& server, int probe, int columnBlock, int rowBlock) = nullptr;

  // True when a page is there to be drawn.
  bool installed() const { return drawStatusPage != nullptr; }
};

extern statusPageHooks statusPage;
