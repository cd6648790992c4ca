#pragma once
// What an energy evaluation of the annealer hands down to the per-element energies. The three energy
// passes differ only in which of these they carry: the pass with a reference level and a candidate
// level record carries both, the pass with a reference level only the reference, the plain pass
// neither.

#include "cells/energy_trace.h"
#include "network/energy_levels.h"

namespace ai {

struct energy_request {
    // The level against which the measure-0 input energy is taken; null in the plain pass.
    operant_input_energy_level_struct* reference_level = nullptr;
    // Collects every element's energy, in evaluation order; null except in the first pass.
    operant_input_energy_level_struct* candidate_level = nullptr;
    // The association dispatch's `newest_only` flag.
    bool newest_only = false;
    // Receives one element record per evaluated element; null when nothing is traced.
    energy_trace_record* trace = nullptr;
    // The measure-0 working record, sized to each input element's level value count and reused
    // from one evaluation to the next. REQUIRES: set whenever `reference_level` is set.
    operant_input_energy_level_struct* scratch_level = nullptr;
};

}  // namespace ai
