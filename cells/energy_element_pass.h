#pragma once
// The energy pass's step for one output cell.

#include "network/output_cell.h"

namespace ai {

// The cell's reference value (the annealed value while the annealer searches the inputs, else its
// effective value) classed into its 4 classes, the class vector broadcast into its lines without a
// history sample, and the energy dispatch of its association lines folded into the targets' energy
// sums.
void energy_element_pass(output_cell& cell);

}  // namespace ai
