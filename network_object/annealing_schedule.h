#pragma once
// The simulated-annealing schedule of the annealer: the temperature over the trials, the
// probability of accepting a worse candidate, and the random step from a value towards one of the
// candidate bounds. Random draws come from the program's generator, so a seeded generator repeats
// every choice.

namespace ai {

// The energy that every best and current energy starts from: the float just below 2^64
// (bits 0x5F7FFFFF).
constexpr float anneal_start_energy = 18446742974197923840.0f;

// e^(-x): the temperature at the fraction x of the trials.
float temperature(float x);

// 1 when `old_energy` >= `new_energy`, otherwise e^((old_energy - new_energy) / t).
float acceptance_probability(float old_energy, float new_energy, float t);

// A candidate near `v`: a draw x in [-1, 1) moves v towards `lower` by |x| of the way when x < 0,
// otherwise towards `upper` by x of the way.
float perturb(float v, float lower, float upper);

}  // namespace ai
