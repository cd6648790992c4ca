#pragma once
// What the server puts right before a failure ends the program: the terminal given back by the
// status page, and the test-series log closed. The server and data logs close with the program.
// A failure ends the program with its own exit code: main must not end it meanwhile.

// Registers the hooks with fatalExit. REQUIRES: called once, by main.
void installFatalExitHooks();

// Returns at once unless a failure is ending the program; then waits for that end.
void holdWhileFatalExitEnds();
