#pragma once
// The console status page as the server uses it. When the program has a terminal, installing it
// takes the terminal for the server (takeTerminal in curses_screen.h) and gives the server its
// keyboard thread, a window per server object, the page's drawing and the step's value columns,
// and standard output goes to the page while it owns the terminal; without a terminal nothing is
// installed, and the server runs and logs as usual with neither page nor keyboard thread.

// Installs the page into the server's status page hooks when standard input and output are a
// terminal. Call once, before the server starts.
void installStatusPage();
