#pragma once
// The mode that every cell pass hands down: it chooses the accumulator a classifier folds into and
// whether the fold descends into the statistics (the learning pass only).

#include <cstdint>

namespace ai {

// The step's forward propagation: folds into the step sums.
constexpr std::int32_t step_mode = 0;
// Routed like the step mode by the dispatchers; no caller passes it, and no fold acts on it.
constexpr std::int32_t routed_step_mode = 1;
// The learning pass: folds into the learning sums and accumulates the statistics.
constexpr std::int32_t learning_mode = 2;
// The annealer's energy evaluation: folds into the energy sums.
constexpr std::int32_t energy_mode = 3;

}  // namespace ai
