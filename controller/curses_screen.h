#pragma once
// The curses screen under the status page, opened softly: with no terminal on standard input and
// output, or a terminal that curses cannot drive, there is no screen, and the program goes on
// without one (curses' usual opening would end the process instead). One screen at most is open
// at a time; closing it gives the terminal back in the mode it had, and so does the program's exit.
//
// Curses is not safe to call from two threads at once: the caller serialises every call on the
// open screen, and the window made on it (the program holds pageWindowLock). Every call here that
// writes to the terminal waits for it at most terminalWriteLimitMs.

#include "platform/terminal_cutoff.h"

// How long one call of the page waits for a terminal that takes no output; then the terminal is
// cut off until it takes output again (terminal_cutoff.h).
constexpr unsigned terminalWriteLimitMs = 1000;

// Bounds the calling thread's writes to the terminal while it lives.
class terminalWriteBound : public platform::bounded_terminal_write {
 public:
  terminalWriteBound() : bounded_terminal_write(terminalWriteLimitMs) {}
};

// True when standard input and output are a terminal, which a screen needs.
bool terminalAvailable();

// True when standard output is a terminal, whatever standard input is.
bool terminalOnStandardOutput();

// The server holds the terminal on standard output from now to its end whenever it is the
// terminal's foreground job (terminal_hold.h), at any size, with or without a screen and whatever
// standard input is: the terminal's settings are kept for the end, its flow control is off, so that
// a stop key (Ctrl+S) pressed by habit never pauses the output and with it the thread writing it,
// and a write that waits too long cuts it off.
// REQUIRES: terminalOnStandardOutput(); called once, before other threads start.
void takeTerminal();

// Opens the screen on the process's terminal, keys without echo and with their symbolic names, an
// escape delay of at most terminalWriteLimitMs, and starts colours when the terminal has them; a
// screen left shown is taken off first. False when there is no terminal or it cannot be driven, and
// while a screen left shown stays (another job has the terminal); nothing is printed then.
// REQUIRES: no other screen is open; the caller holds pageWindowLock.
bool openCursesScreen();

// Ends curses mode as restoreTerminalMode does and frees the screen; nothing when none is open.
// Where another job has the terminal and curses mode stays on, the screen stays shown there, page
// and all, and is freed once takeOffScreenLeftShown takes it off, or at the next opening.
// REQUIRES: the caller holds pageWindowLock.
void closeCursesScreen();

// While the server holds the terminal, a screen that closeCursesScreen left shown leaves curses mode
// keeping the terminal's settings, so that the page's screen leaves the terminal, and is freed; one
// whose curses mode has ended since is freed wherever the server stands. Nothing otherwise.
// REQUIRES: the caller holds pageWindowLock.
void takeOffScreenLeftShown();

// Ends curses mode for a while, keeping the screen, from the terminal's foreground or from its
// background, and leaves the terminal's settings as they are: a shell that has taken the terminal
// back may have given it settings of its own already. Only resumeCursesMode takes curses mode up
// again. Nothing when curses mode is off. REQUIRES: the caller holds pageWindowLock.
void leaveCursesModeKeepingSettings();

// After leaveCursesModeKeepingSettings: takes curses mode up again at once, the page's modes (the
// keypad's among them) and screen, and repaints the terminal whole; leaving curses mode later gives
// the terminal the settings it had before this. Nothing when no screen is open or curses mode is on.
// REQUIRES: the caller holds pageWindowLock.
void resumeCursesMode();

// True while curses mode is on: curses shows the page's screen on the terminal, with the keypad's
// mode on. A window's refresh or key read while it is off would take it up again inside curses;
// only resumeCursesMode may.
bool cursesModeOn();

// Ends curses mode without freeing anything, so that the terminal is back in its normal mode even
// when the program is ending in the middle of a drawing; messages go to standard output again.
// Wherever the server stands, a terminal that still holds the server's own settings gets the
// settings the server found before curses mode ends, and no other settings are written: a shell may
// take the terminal back at any moment. One that another program gave settings of its own keeps
// them, and a terminal the server does not hold is otherwise left as it is. Takes no lock.
void restoreTerminalMode();

// What the program's end does: while the server holds the terminal, the terminal's settings as the
// server found them, set at once even when the terminal takes no output, and then curses mode ends
// keeping them; otherwise as restoreTerminalMode. Takes no lock.
void giveTerminalBack();

// Switches standard output back to a terminal that was cut off and takes output again; true then,
// and a screen on it must be drawn anew whole. REQUIRES: one thread at a time calls it.
bool reconnectTerminal();

// True while the terminal is cut off.
bool terminalCutOff();

// True when the terminal has colours and they were started.
bool cursesScreenHasColours();

// The screen's size in lines and columns (curses' LINES and COLS). REQUIRES: a screen is open.
int screenLines();
int screenColumns();

// Follows a change of the terminal's size: when the terminal's size differs from the screen's,
// the screen takes the new size and true is returned. REQUIRES: a screen is open.
bool followTerminalSize();
