#pragma once
// Guards the status page's window and the terminal under it: whoever draws into the window or shows
// it on the terminal holds it. Only the keyboard thread shows the window on the terminal, each write
// bounded (terminal_cutoff.h); it holds the window meanwhile. A step therefore waits for it only a
// few milliseconds and otherwise leaves its drawing to the page's next redraw.

#include "controller/steady_timed_mutex.h"

extern steadyTimedMutex pageWindowLock;
