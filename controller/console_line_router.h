#pragma once
// Standard output while a status page may own the terminal. Whatever a thread writes to std::cout
// is kept in that thread's own line until the line's end, and then the whole line goes to one place,
// decided once for it: to the terminal while no page owns it; to the page's message and to the
// server log while the page owns it, so that nothing but the page writes to the terminal; to the
// server log alone while the server does not hold the terminal (terminal_hold.h). Lines of
// two threads therefore never mix, and a line begun before the page opened or closed goes whole to
// where the page stands at its end. A line without its end is held back until the end comes, or
// until its thread ends.
// Safe to call from any thread.

#include <string>

// Puts the router between std::cout and the terminal, for the rest of the process. Call once,
// before other threads write to std::cout.
void routeStandardOutputThroughPage();

// From now on the router switches standard output back to a terminal that was cut off and takes
// output again (terminal_cutoff.h) before each line it writes there, so that the line reaches it.
// Only for a terminal without a keyboard thread: where there is one, it alone makes the switch,
// which takes one caller at a time, and draws the page anew after it. Call once, before other
// threads write to std::cout.
void reconnectTerminalBeforeEachLine();

// Returns once no line is being written to the terminal: a line begun before the call has gone.
void waitForLineUnderWay();

// Reports `text` to the user as one line, in the place a line written to std::cout at this moment
// goes: the page or the terminal, the terminal at once. It also goes to the server log in either
// case. Line ends inside `text` end lines of it as they would on std::cout.
void reportOnConsole(const std::string& text);
