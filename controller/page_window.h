#pragma once
// The status page's window, which covers the whole terminal, and the only ways the page writes into
// it. A write whose position lies outside the window is dropped and a text is cut at the window's
// right edge, so that a page larger than the terminal shows its top left part and never wraps; no
// character of a text, a line end or a tab among them, writes on another line or clears one.
// REQUIRES for every function: the caller holds pageWindowLock, which guards the window.

#include <string>

// True when the window exists.
bool pageWindowExists();

// Makes the window over the whole terminal with the page's background, clears it and shows it.
// False when curses cannot make it. REQUIRES: the curses screen is open and no window exists.
bool makePageWindow();

// Deletes the window; nothing when there is none.
void deletePageWindow();

// Gives the window the terminal's current size and clears it.
void fitPageWindowToTerminal();

int pageWindowLines();
int pageWindowColumns();

// Writes `text` at `line`, `character` in the current colour pair.
void writePageText(int line, int character, const std::string& text);

// The colour pair of the next writes (the window's background attribute); nothing without colours.
void useColourPair(int pair);

// Shows what was written; nothing while the server does not hold the terminal (terminal_hold.h) and
// while curses mode is off (curses_screen.h).
void refreshPageWindow();

// Shows what was written, then reads the key waiting at the keyboard: -1 at once when none is
// waiting; after an Esc, the key once curses has waited its escape delay for the rest of a key
// sequence. Only the showing is bounded as a write: the read writes nothing, and its wait never
// cuts the terminal off. -1 without a window, while the server does not hold the terminal and while
// curses mode is off.
int readPageKey();

// True for the key by which curses reports that it noticed the terminal change its size.
bool isTerminalResizeKey(int key);
