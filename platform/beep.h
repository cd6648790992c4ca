#pragma once
// Stands in for the system's tone generator: the terminal has no tone of a chosen pitch, so a beep
// rings the controlling terminal's bell and lasts as long as the tone would have. The bell never
// waits for the terminal: one that cannot take it at once does not get it, nor does a terminal
// whose foreground belongs to another job.

namespace platform {

// Rings the bell of the controlling terminal, when the process has one, is its foreground job and
// the terminal takes the bell at once, and returns after `duration_ms` milliseconds. A terminal
// whose output is full or stopped, or that another write holds at that moment, misses the bell; a
// job in the background never rings it. The terminal chooses the pitch: `frequency_hz` is not heard.
void beep(unsigned frequency_hz, unsigned duration_ms);

}  // namespace platform
