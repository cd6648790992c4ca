#pragma once
// The status page's screen as the server object sees it: made for each object, sized from the
// terminal, following the terminal's size while it runs, and given back after the object; the
// keyboard thread opens and closes it as the objects ask (page_screen_request.h). The pane
// grid that fits the terminal lives here; while the terminal is smaller than the page's minimum
// there is no grid and the page shows only a line that says so.
// REQUIRES for every function: the caller holds pageWindowLock.

#include <optional>

#include "controller/page_geometry.h"

// What initScreen reports.
enum : int { screenOpened = 0, screenNotOpened = 1 };

// Opens the curses screen and makes the page's window over the terminal. Without a terminal
// nothing is printed; with a terminal smaller than the minimum, or when the window cannot be made,
// curses is ended again and a line saying so goes to standard output. Once the page is open it owns
// the terminal: the console's messages go to the page (page_message.h). Returns screenOpened or
// screenNotOpened.
int initScreen();

// Deletes the window and closes the screen (curses_screen.h); while the server is not ending and
// holds the terminal, the terminal's flow control goes off again after.
void closeScreen();

// The pane grid of the window, none while the terminal is too small or there is no window.
std::optional<pane_grid> pageGrid();

// True when pane column `paneColumn` lies inside the grid.
bool paneColumnShown(int paneColumn);

// Asks the terminal for its size and, when it changed, takes the new size into the window and the
// grid. True when the size changed, so that the whole page must be drawn again.
bool followTerminalResize();

// Takes the screen's size, which curses has already changed, into the window and the grid.
void adoptScreenSize();

// Switches standard output back to a terminal that was cut off and takes output again. The terminal
// missed what the page wrote meanwhile, so the window is cleared and its next refresh repaints the
// terminal whole, and the page's modes are sent anew at the next followTerminalRetake. True when it
// switched back: the whole page must then be drawn again.
bool followTerminalReconnect();

// The server holds the terminal again after it let go of it (terminal_hold.h): the next
// followTerminalRetake takes the page's screen up again. Safe to call from any thread, without
// pageWindowLock.
void askForTerminalRetake();

// After askForTerminalRetake, while the server holds the terminal: takes curses mode up anew, so
// that the terminal gets the page's modes again, and the window the terminal's size; the next
// refresh repaints the terminal whole. True when it did: the whole page must then be drawn again.
// Between two runs, asked or not, it takes off a page's screen left on the terminal while the server
// holds it (closeCursesScreen).
bool followTerminalRetake();
