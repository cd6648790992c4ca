#pragma once
// Guards the status page's window and the terminal under it: whoever draws into the window, shows
// it on the terminal, or opens or closes the screen holds it. Each write to the terminal meanwhile
// waits a bounded time (curses_screen.h), and the keyboard thread shows the page with no other lock
// held. A step still waits for the window only a few milliseconds and otherwise leaves its drawing
// to the page's next redraw. It lives until the process has ended: the signal threads, which nothing
// joins, may still take it while the program exits.

#include "controller/steady_timed_mutex.h"

extern steadyTimedMutex& pageWindowLock;
