#pragma once
// The network's energy for the annealer: the sum of one energy per operant element and one per
// input element, each taken by its energy kernel from the element's window entries after the mode-3
// folds have filled their energy sums. With a trace record each element also gets the next element
// record of this evaluation, whose point list for the record's probe starts with a point holding the
// element's reference pair (the operant element's target, the input element's input value) and its
// energy. With a candidate level record every energy is appended to its values.

#include "cells/energy_request.h"

namespace ai {

// The operant elements' energies summed in list order; 0 without operant elements.
// REQUIRES: the operant elements' container exists.
float energy_sum_operant_cells(const energy_request& request);

// The input elements' energies summed in list order, each by `insightful_net__energy_measure`:
// 1 and 2 their kernels, 0 only in a pass with a reference level, any other measure 0.
// REQUIRES: the input elements' container exists.
float energy_sum_operant_inputs(const energy_request& request);

}  // namespace ai
