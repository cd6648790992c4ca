#pragma once
// The console's messages while the status page owns the terminal: nothing else may write to the
// terminal then, so a message is kept here and the page shows the newest one on the line below its
// header, until a newer one replaces it or a press of a save, load, learn or predict button clears
// it. Safe to call from any thread.

#include <string>

// The page owns the terminal from now on (true), or no longer (false).
void setPageOwnsTerminal(bool owns);
bool pageOwnsTerminal();

// Makes `text` the message the page shows.
void postPageMessage(const std::string& text);

// No message is shown any more.
void clearPageMessage();

// The message the page shows; "" when none.
std::string pageMessage();
