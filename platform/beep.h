#pragma once
// Stands in for the system's tone generator: the terminal has no tone of a chosen pitch, so a beep
// rings the controlling terminal's bell and lasts as long as the tone would have.

namespace platform {

// Rings the bell of the controlling terminal, when the process has one, and returns after
// `duration_ms` milliseconds. The terminal chooses the pitch: `frequency_hz` is not heard.
void beep(unsigned frequency_hz, unsigned duration_ms);

}  // namespace platform
