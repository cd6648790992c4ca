#pragma once
// The keyboard thread: every 30 ms, until shutdown, it opens and closes the status page's screen
// when a server object could not (page_screen_request.h), reads one key, scrolls the status page on
// the arrow, Home, End, Page Up and Page Down keys, follows a change of the terminal's size, and
// asks the server object to redraw the page after a move and otherwise every tenth pass. The read
// returns at once when no key waits; after an Esc it waits curses' escape delay for the rest of a
// key. A redraw waits only briefly for a command under way; when a step holds on, the header says
// the step is in process and the panes stay as they are, and keys read meanwhile move the panes
// once the step has ended. The page is shown on the terminal with no lock held that a step or a
// stop needs, and each showing waits a second at most: a terminal that takes no output for longer
// is cut off, the page writes nowhere until the terminal takes output again, and is then drawn
// whole. Only writes count against that second: a key's wait never cuts the terminal off. While
// the server does not hold the terminal (terminal_hold.h) the page is neither shown nor are keys
// read; once it holds it again, the page takes the terminal's modes anew and is drawn whole. At
// shutdown it closes the screen before it ends. It runs only when standard input and output are a
// terminal, and it alone switches a cut-off terminal back then (console_line_router.h).

#include <cstdint>

// The body of the keyboard thread; lowers threadCount when it ends. Returns 1.
std::uint32_t keyboardThreadProc(void* unused);
