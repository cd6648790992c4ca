#include "controller/page_window.h"

#include <curses.h>

#include <cwchar>
#include <cwctype>
#include <string>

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

// The characters of `text` that fit whole into `room` cells, each kept to cells of its own line: a
// control character (a line end, a tab) would move the cursor to another line or clear one, so it
// shows as a space; a byte that is no character of the terminal's character set would show as
// several cells, so it shows as '?'. A character without width (an accent) stays only behind one
// with width, which it joins.
std::wstring fittingCharacters(const std::string& text, int room) {
  std::wstring shown;
  std::mbstate_t state{};
  int cells = 0;
  for (std::size_t next = 0; next < text.size();) {
    wchar_t character = L'\0';
    std::size_t length = std::mbrtowc(&character, text.data() + next, text.size() - next, &state);
    if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
      state = std::mbstate_t{};
      character = L'?';
      length = 1;
    }
    next += length == 0 ? 1 : length;
    int width = wcwidth(character);
    if (std::iswcntrl(static_cast<std::wint_t>(character)) || width < 0) {
      character = std::iswcntrl(static_cast<std::wint_t>(character)) ? L' ' : L'?';
      width = 1;
    }
    if (width == 0 && shown.empty()) continue;
    if (cells + width > room) break;
    shown += character;
    cells += width;
  }
  return shown;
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
  wrefresh(cursesWindow);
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
  const std::wstring shown = fittingCharacters(text, pageWindowColumns() - character);
  mvwaddnwstr(cursesWindow, line, character, shown.c_str(), static_cast<int>(shown.size()));
}

void useColourPair(int pair) {
  if (cursesWindow == nullptr || !cursesScreenHasColours()) return;
  wbkgdset(cursesWindow, static_cast<chtype>(colourPairAttribute(pair)));
}

void refreshPageWindow() {
  if (cursesWindow != nullptr) wrefresh(cursesWindow);
}

int readPageKey() { return cursesWindow == nullptr ? ERR : wgetch(cursesWindow); }

bool isTerminalResizeKey(int key) { return key == KEY_RESIZE; }
