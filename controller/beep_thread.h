#pragma once
// The beep thread: one beep of 1000 Hz for 200 ms whenever `beepRequest` is set, looked at every
// 10 ms until shutdown. A beep never waits for the terminal (platform/beep.h), so the thread ends
// within one beep of shutdown even while the terminal takes no output.

#include <cstdint>

// The body of the beep thread. Returns 1.
std::uint32_t beepThreadProc(void* unused);
