#pragma once
// Lifecycle steps that several cell records share.

#include "network/energy_levels.h"

namespace ai {

// The energy levels as their constructor leaves them: no level, every number 0. Levels the record
// still held are given back first.
inline void initialise_energy_levels(operant_input_energy_levels_struct& levels) {
    levels.clear();
    levels.value_count = 0;
    levels.best_energy = 0.0f;
    levels.best_value = 0.0f;
    levels.base_value = 0.0f;
}

}  // namespace ai
