#pragma once
// The curses screen under the status page, opened softly: with no terminal on standard input and
// output, or a terminal that curses cannot drive, there is no screen, and the program goes on
// without one (curses' usual opening would end the process instead). One screen at most is open
// at a time; closing it gives the terminal back in the mode it had, and so does the program's exit.
//
// Curses is not safe to call from two threads at once: the caller serialises every call on the
// open screen, and the window made on it (the program holds pageWindowLock).

// True when standard input and output are a terminal, which a screen needs.
bool terminalAvailable();

// Opens the screen on the process's terminal, keys without echo and with their symbolic names, the
// terminal's flow control off (Ctrl+S and Ctrl+Q are keys), and starts colours when the terminal
// has them. False when there is no terminal or it cannot be driven; nothing is printed then.
// REQUIRES: no screen is open.
bool openCursesScreen();

// Ends curses mode and frees the screen; nothing when none is open.
void closeCursesScreen();

// Ends curses mode without freeing anything, so that the terminal is back in its normal mode even
// when the program is ending in the middle of a drawing; messages go to standard output again.
// Takes no lock.
void restoreTerminalMode();

// True when the terminal has colours and they were started.
bool cursesScreenHasColours();

// The screen's size in lines and columns (curses' LINES and COLS). REQUIRES: a screen is open.
int screenLines();
int screenColumns();

// Follows a change of the terminal's size: when the terminal's size differs from the screen's,
// the screen takes the new size and true is returned. REQUIRES: a screen is open.
bool followTerminalSize();
