#pragma once
// The floating-point environment under which the network computes: denormal results flushed to
// zero and denormal inputs read as zero (where the processor has them), every floating-point
// exception masked, 24-bit x87 precision and rounding to nearest in both units. The setting
// belongs to the calling thread, so every pass that the controller calls sets it on the thread
// that runs it: a simulator that reconnects is served by a new thread.

namespace ai {

// Puts the calling thread's floating-point units into the network's environment.
void set_network_float_environment();

}  // namespace ai
