#pragma once
// Guards the status page's window and the terminal under it: whoever draws into the window or shows
// it on the terminal holds it. It is taken after every lock a step needs and held while the page is
// shown, which may wait as long as the terminal takes no output; a step therefore waits for it only
// a few milliseconds and otherwise leaves its drawing to the page's next redraw.

#include <mutex>

extern std::timed_mutex pageWindowLock;
