#include "controller/curses_screen.h"

#include <curses.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>

#include "controller/page_message.h"
#include "controller/terminal_hold.h"
#include "platform/terminal.h"

namespace {

SCREEN* openScreen = nullptr;
// Curses shows the page's screen on the terminal: no call but the opening and the resume takes
// curses mode up, so that this never differs from curses' own state. Read by the exit paths, which
// take no lock.
std::atomic<bool> cursesModeActive{false};
// The screen was closed while another job had the terminal with the page still shown there; it
// stays open only to be taken off once the server holds the terminal again.
bool screenLeftShown = false;
bool coloursStarted = false;

void giveTerminalBackAtExit() { giveTerminalBack(); }

// After an Esc the key read waits curses' escape delay for the rest of a key, which ESCDELAY in the
// environment may lengthen; it holds the window's lock meanwhile, which a stop key waits for: never
// longer than a write may wait.
void boundEscapeDelay() {
  constexpr int longestEscapeDelayMs = static_cast<int>(terminalWriteLimitMs);
  if (get_escdelay() > longestEscapeDelayMs) set_escdelay(longestEscapeDelayMs);
}

// Keys without echo and with their names. The flow control that takeTerminal turned off stays off:
// curses takes the terminal's modes as it finds them for both its program mode and the mode it
// restores.
void setKeyboardModes() {
  noecho();
  cbreak();
  keypad(stdscr, TRUE);
}

// Another job has the terminal. One that has not claimed it was left with the server's modes;
// one that set its modes gets nothing, and keeps the page's screen for now.
void leaveCursesModeOfATerminalNotHeld() {
  if (giveTerminalSettingsBackWhileTheServersOwn()) leaveCursesModeKeepingSettings();
}

// Freeing the screen flushes curses' output to the terminal: nothing is left there once curses mode
// has ended, but the flush is a write all the same.
void freeScreen() {
  {
    const terminalWriteBound bound;
    delscreen(openScreen);
  }
  openScreen = nullptr;
  screenLeftShown = false;
  coloursStarted = false;
}

}  // namespace

bool terminalAvailable() { return platform::is_terminal(STDIN_FILENO) && terminalOnStandardOutput(); }

bool terminalOnStandardOutput() { return platform::is_terminal(STDOUT_FILENO); }

void takeTerminal() {
  if (!startTerminalHold()) return;
  std::atexit(giveTerminalBackAtExit);
  platform::prepare_terminal_cutoff();
}

bool openCursesScreen() {
  if (!terminalAvailable()) return false;
  takeOffScreenLeftShown();
  if (openScreen != nullptr) return false;
  // The terminal's character set, so that the page's non-ASCII letters show; numbers keep the
  // program's own format.
  std::setlocale(LC_CTYPE, "");
  const terminalWriteBound bound;
  openScreen = newterm(nullptr, stdout, stdin);
  if (openScreen == nullptr) return false;
  cursesModeActive = true;
  setKeyboardModes();
  boundEscapeDelay();
  // The page's modes are the server's: a key that stops or ends the server takes them off the
  // terminal, wherever the shell stands.
  platform::count_terminal_settings_as_own();
  coloursStarted = has_colors() && start_color() == OK;
  return true;
}

void closeCursesScreen() {
  if (openScreen == nullptr) return;
  restoreTerminalMode();
  // Still on only where another job has the terminal with settings of its own: ending curses mode,
  // which alone takes the page's screen off, would write to it.
  if (cursesModeActive) {
    screenLeftShown = true;
    return;
  }
  freeScreen();
}

void takeOffScreenLeftShown() {
  if (!screenLeftShown) return;
  // A stop or end key may have ended curses mode meanwhile; otherwise only the terminal's holder
  // may write to it.
  if (cursesModeActive && !terminalHeld()) return;
  leaveCursesModeKeepingSettings();
  freeScreen();
}

void leaveCursesModeKeepingSettings() {
  if (!cursesModeActive.exchange(false)) return;
  const terminalWriteBound bound;
  // Curses gives the terminal the settings it recorded as the shell's when it ends its mode.
  def_shell_mode();
  endwin();
}

void resumeCursesMode() {
  if (openScreen == nullptr || cursesModeActive) return;
  const terminalWriteBound bound;
  // Curses' record of the shell's settings may be those a stop key found, not those of the hold.
  def_shell_mode();
  // The terminal showed other programs meanwhile.
  clearok(curscr, TRUE);
  // Marked first: an exit that comes meanwhile ends curses mode rather than leave the page on.
  cursesModeActive = true;
  // Ending curses mode took the keypad's mode off, and curses takes it up with its mode only where
  // it records it on; otherwise the next key read would send it, unbounded, holding the window's
  // lock.
  keypad(stdscr, TRUE);
  doupdate();
}

bool cursesModeOn() { return cursesModeActive; }

void restoreTerminalMode() {
  setPageOwnsTerminal(false);
  if (!terminalHeld()) {
    leaveCursesModeOfATerminalNotHeld();
    return;
  }
  // The found settings come first, and leaving curses mode keeps them, never curses' record of the
  // settings at the page's opening, which has flow control off: a shell that takes the terminal back
  // after this look finds the settings it restores itself. Settings a shell gave the terminal before
  // the look stay.
  giveTerminalSettingsBackWhileTheServersOwn();
  leaveCursesModeKeepingSettings();
}

void giveTerminalBack() {
  setPageOwnsTerminal(false);
  if (!terminalHeld()) {
    leaveCursesModeOfATerminalNotHeld();
    return;
  }
  // The found settings come first, and leaving curses mode keeps them: a shell that takes the
  // terminal back at this moment puts back the same ones, and never finds the page's modes or the
  // flow control the server turned off.
  giveTerminalSettingsBack();
  leaveCursesModeKeepingSettings();
}

bool reconnectTerminal() { return platform::reconnect_terminal(); }

bool terminalCutOff() { return platform::terminal_cut_off(); }

bool cursesScreenHasColours() { return coloursStarted; }

int screenLines() { return LINES; }

int screenColumns() { return COLS; }

bool followTerminalSize() {
  platform::terminal_size size{};
  if (!platform::query_terminal_size(STDOUT_FILENO, size)) return false;
  if (!is_term_resized(size.lines, size.columns)) return false;
  resize_term(size.lines, size.columns);
  return true;
}
