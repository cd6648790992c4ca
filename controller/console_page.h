#pragma once
// The console status page as the server uses it. When standard output is a terminal, installing it
// takes the terminal for the server (takeTerminal in curses_screen.h) and puts the line router
// before it. When standard input is a terminal too, it also gives the server its keyboard thread, a
// window per server object, the page's drawing and the step's value columns, and standard output
// goes to the page while it owns the terminal. Without a keyboard there is no page: lines go to the
// terminal as they come. Without a terminal on standard output nothing is installed, and the server
// runs and logs as usual with neither page nor keyboard thread.

// Takes a terminal on standard output, and installs the page into the server's status page hooks
// when standard input is a terminal too. Call once, before the server starts.
void installStatusPage();
