#pragma once
// What the server objects ask of the status page's screen: each new server object wants a screen of
// its own in place of any shown before, and one that ends wants none. The object opens or closes
// the screen itself when it gets the window within a few milliseconds; otherwise the keyboard
// thread does so at its next pass. A screen is opened only while the terminal is not cut off and
// the server holds it (terminal_hold.h), and
// every write of the opening and the closing is bounded (curses_screen.h), so that making and
// ending a server object never wait for the terminal without a bound.

// A new server object asks for a screen of its own.
void askForPageScreen();

// A server object that ends asks for no screen.
void askForNoPageScreen();

// Closes the screen that is no longer asked for, and opens the one asked for unless the terminal
// is cut off or the server does not hold it. A screen that could not open counts as shown, unless
// the terminal was cut off while it opened: it is opened anew once the terminal takes output.
// REQUIRES: pageWindowLock is held.
void followPageScreenRequest();

// True once after a screen was opened, which must then be drawn whole.
// REQUIRES: pageWindowLock is held.
bool pageScreenOpenedAnew();
