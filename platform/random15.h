#pragma once
// The program's random generator: a linear congruential generator whose results lie in 0..32767,
// the range that the network's random helpers scale by 2^-15. One state is shared by every thread
// of the process; seeding it makes every following sequence repeat exactly.

namespace platform {

// The largest value that random15 returns.
constexpr int random15_max = 32767;

// Maps a result into [0, 1): 2^-15 (bits 0x38000000), exact.
constexpr float random15_scale = 1.0f / (random15_max + 1);

// Restarts the sequence from `seed`. Before the first call the seed is 1.
void seed_random15(unsigned seed);

// Returns the next value of the sequence, 0 to random15_max. Safe to call from any thread.
int random15();

}  // namespace platform
