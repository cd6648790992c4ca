#pragma once
// The keyboard thread: every 30 ms, until shutdown, it reads one key without waiting, scrolls the
// status page on the arrow, Home, End, Page Up and Page Down keys, follows a change of the
// terminal's size, and asks the server object to redraw the page after a move and otherwise every
// tenth pass. A redraw waits only briefly for a command under way; when a step holds on, the header
// says the step is in process and the panes stay as they are. The page is shown on the terminal with
// no lock held that a step needs, so a terminal that takes no output stops only this thread.
// It runs only when the program has a terminal.

#include <cstdint>

// The body of the keyboard thread; lowers threadCount when it ends. Returns 1.
std::uint32_t keyboardThreadProc(void* unused);
