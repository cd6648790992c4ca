#pragma once
// What the server puts right before a failure ends the program: the terminal given back by the
// status page, and the test-series log closed. The server and data logs close with the program.

// Registers both with fatalExit. REQUIRES: called once, by main.
void installFatalExitHooks();
