#include "controller/page_window.h"

#include <curses.h>

#include <cwchar>
#include <cwctype>
#include <string>

#include "controller/curses_screen.h"
#include "controller/page_colours.h"
#include "controller/terminal_hold.h"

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

// A character as the page shows it, and the cells it takes. A control character (a line end, a
// tab) would move the cursor to another line or clear one, so it shows as a space; one that the
// terminal cannot show in cells of its own shows as '?'.
struct page_character {
  wchar_t character;
  int cells;
};

page_character asShown(wchar_t character) {
  if (std::iswcntrl(static_cast<std::wint_t>(character))) return {L' ', 1};
  const int cells = wcwidth(character);
  if (cells < 0) return {L'?', 1};
  return {character, cells};
}

// The next character of `text` from `next` on, which it moves past; a byte that begins no character
// of the terminal's character set is one '?'.
wchar_t nextCharacter(const std::string& text, std::size_t& next, std::mbstate_t& state) {
  wchar_t character = L'\0';
  const std::size_t length = std::mbrtowc(&character, text.data() + next, text.size() - next, &state);
  if (length == static_cast<std::size_t>(-1) || length == static_cast<std::size_t>(-2)) {
    state = std::mbstate_t{};
    ++next;
    return L'?';
  }
  next += length == 0 ? 1 : length;
  return character;
}

// The characters of `text` that fit whole into `room` cells, so that none writes on another line.
// A character without cells of its own (an accent) stays only behind one it can join.
std::wstring fittingCharacters(const std::string& text, int room) {
  std::wstring shown;
  std::mbstate_t state{};
  int cells = 0;
  for (std::size_t next = 0; next < text.size();) {
    const page_character character = asShown(nextCharacter(text, next, state));
    if (character.cells == 0 && shown.empty()) continue;
    if (cells + character.cells > room) break;
    shown += character.character;
    cells += character.cells;
  }
  return shown;
}

// While curses mode is off, a refresh would take it up again: the server's page on a terminal that
// it may be letting go of, which nothing would take off.
bool windowMayWrite() { return cursesWindow != nullptr && terminalHeld() && cursesModeOn(); }

}  // namespace

bool pageWindowExists() { return cursesWindow != nullptr; }

bool makePageWindow() {
  cursesWindow = newwin(LINES, COLS, 0, 0);
  if (cursesWindow == nullptr) return false;
  {
    // Curses sends the terminal its keypad sequence at once, not at the next refresh.
    const terminalWriteBound bound;
    keypad(cursesWindow, TRUE);
  }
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
  const std::wstring shown = fittingCharacters(text, pageWindowColumns() - character);
  mvwaddnwstr(cursesWindow, line, character, shown.c_str(), static_cast<int>(shown.size()));
}

void useColourPair(int pair) {
  if (cursesWindow == nullptr || !cursesScreenHasColours()) return;
  wbkgdset(cursesWindow, static_cast<chtype>(colourPairAttribute(pair)));
}

void refreshPageWindow() {
  if (!windowMayWrite()) return;
  const terminalWriteBound bound;
  wrefresh(cursesWindow);
}

// Before it reads a key, curses shows a window that changed since its last refresh and turns the
// terminal's keypad mode on where it is off. The showing is done first, under the write bound, and
// curses mode is on only with the keypad's mode on (curses_screen.h), so that the read writes
// nothing. A terminal the server does not hold is neither written nor read, nor one off curses
// mode. After an Esc the read waits curses' escape delay for the rest of a key: a wait for the
// keyboard, which no write bound covers: the opening bounds it instead (curses_screen.h).
int readPageKey() {
  if (!windowMayWrite()) return ERR;
  refreshPageWindow();
  return wgetch(cursesWindow);
}

bool isTerminalResizeKey(int key) { return key == KEY_RESIZE; }
