#pragma once
// The console's messages while the status page owns the terminal: nothing else may write to the
// terminal then, so a message is kept here and the page shows the newest one in its header, until
// a newer one or the next display state replaces it. Without a page, messages go to standard output.
// Safe to call from any thread.

#include <string>

// Messages are kept for the page from now on (true) or go to standard output again (false).
void setPageOwnsTerminal(bool owns);
bool pageOwnsTerminal();

// Makes `text` the message the page shows.
void postPageMessage(const std::string& text);

// No message is shown any more.
void clearPageMessage();

// The message the page shows; "" when none.
std::string pageMessage();

// Reports `text`, one line, to the user: on the page while it owns the terminal, else on standard
// output; and to the server log in either case.
void reportOnConsole(const std::string& text);
