#include "controller/curses_screen.h"

#include <curses.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <cstdlib>

#include "controller/page_message.h"
#include "platform/terminal.h"

namespace {

SCREEN* openScreen = nullptr;
// Read by the exit paths, which take no lock.
std::atomic<bool> cursesModeActive{false};
bool coloursStarted = false;

void restoreTerminalAtExit() { restoreTerminalMode(); }

// Any way out of the program through its exit gives the terminal back.
void registerTerminalRestoreOnce() {
  static const bool registered = std::atexit(restoreTerminalAtExit) == 0;
  (void)registered;
}

// Keys without echo, and no flow control: a stop key pressed by habit would otherwise pause the
// output and with it the thread writing it. The modes are recorded as curses' program mode, so that
// curses keeps them when it comes back after an end, and the terminal's own modes return at the end.
void setKeyboardModes() {
  noecho();
  cbreak();
  keypad(stdscr, TRUE);
  if (platform::disable_flow_control(STDOUT_FILENO)) def_prog_mode();
}

}  // namespace

bool terminalAvailable() {
  return platform::is_terminal(STDIN_FILENO) && platform::is_terminal(STDOUT_FILENO);
}

bool openCursesScreen() {
  if (!terminalAvailable()) return false;
  // The terminal's character set, so that the page's non-ASCII letters show; numbers keep the
  // program's own format.
  std::setlocale(LC_CTYPE, "");
  openScreen = newterm(nullptr, stdout, stdin);
  if (openScreen == nullptr) return false;
  registerTerminalRestoreOnce();
  cursesModeActive = true;
  setKeyboardModes();
  coloursStarted = has_colors() && start_color() == OK;
  return true;
}

void closeCursesScreen() {
  if (openScreen == nullptr) return;
  restoreTerminalMode();
  delscreen(openScreen);
  openScreen = nullptr;
  coloursStarted = false;
}

void restoreTerminalMode() {
  setPageOwnsTerminal(false);
  if (cursesModeActive.exchange(false)) endwin();
}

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
