#pragma once
// The display's copy of an element's energy levels: {key, energy} per level, largest key first.

#include <vector>

#include "network/energy_levels.h"

namespace ai {

// Copies the levels into the front of `copy` (grown with {0, 0} entries when shorter, never
// shrunk) and sorts all of `copy` by key, largest first; surplus entries are sorted with the rest.
void copy_sorted_energy_levels(operant_input_energy_levels_struct& levels, std::vector<energy_level_entry>& copy);

}  // namespace ai
