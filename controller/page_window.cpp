#include "controller/page_window.h"

#include <curses.h>

#include <algorithm>

#include "controller/curses_screen.h"
#include "controller/page_colours.h"

namespace {

WINDOW* cursesWindow = nullptr;

void setPageBackground() {
  if (cursesScreenHasColours()) {
    definePageColours();
    wbkgd(cursesWindow, static_cast<chtype>(colourPairAttribute(plainPair)));
  } else {
    wbkgd(cursesWindow, A_REVERSE);
  }
}

}  // namespace

bool pageWindowExists() { return cursesWindow != nullptr; }

bool makePageWindow() {
  cursesWindow = newwin(LINES, COLS, 0, 0);
  if (cursesWindow == nullptr) return false;
  keypad(cursesWindow, TRUE);
  nodelay(cursesWindow, TRUE);
  setPageBackground();
  werase(stdscr);
  wnoutrefresh(stdscr);
  werase(cursesWindow);
  refreshPageWindow();
  return true;
}

void deletePageWindow() {
  if (cursesWindow == nullptr) return;
  delwin(cursesWindow);
  cursesWindow = nullptr;
}

void fitPageWindowToTerminal() {
  if (cursesWindow == nullptr) return;
  wresize(cursesWindow, LINES, COLS);
  werase(cursesWindow);
  // The terminal may have moved what it showed; the next refresh repaints it whole.
  clearok(cursesWindow, TRUE);
}

int pageWindowLines() { return cursesWindow == nullptr ? 0 : getmaxy(cursesWindow); }

int pageWindowColumns() { return cursesWindow == nullptr ? 0 : getmaxx(cursesWindow); }

void writePageText(int line, int character, const std::string& text) {
  if (cursesWindow == nullptr) return;
  if (line < 0 || line >= pageWindowLines() || character < 0 || character >= pageWindowColumns()) return;
  const int room = pageWindowColumns() - character;
  mvwaddnstr(cursesWindow, line, character, text.c_str(), std::min(room, static_cast<int>(text.size())));
}

void useColourPair(int pair) {
  if (cursesWindow == nullptr || !cursesScreenHasColours()) return;
  wbkgdset(cursesWindow, static_cast<chtype>(colourPairAttribute(pair)));
}

void refreshPageWindow() {
  if (cursesWindow == nullptr) return;
  const terminalWriteBound bound;
  wrefresh(cursesWindow);
}

// Curses shows a window that changed since its last refresh before it reads a key from it.
int readPageKey() {
  if (cursesWindow == nullptr) return ERR;
  const terminalWriteBound bound;
  return wgetch(cursesWindow);
}

bool isTerminalResizeKey(int key) { return key == KEY_RESIZE; }
