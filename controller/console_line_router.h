#pragma once
// Standard output while a status page may own the terminal. Whatever the program writes to
// std::cout goes on to the terminal as before while no page owns it; while the page owns it, each
// line goes to the page's message and to the server log instead, so that nothing but the page
// writes to the terminal.

// Puts the router between std::cout and the terminal, for the rest of the process. Call once,
// before other threads write to std::cout.
void routeStandardOutputThroughPage();
