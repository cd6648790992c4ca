#pragma once
// The beep thread: one beep of 1000 Hz for 200 ms whenever `beepRequest` is set, looked at every
// 10 ms until shutdown.

#include <cstdint>

// The body of the beep thread. Returns 1.
std::uint32_t beepThreadProc(void* unused);
