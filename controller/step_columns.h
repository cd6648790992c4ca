#pragma once
// What the control step writes onto the status page while it runs: the output energy levels of the
// previous step and of this one, and the energy trace points of each probe of the annealer, so
// that a user sees how the step's decision was reached.
// REQUIRES: the caller holds pageWindowLock.

#include <vector>

#include "cells/energy_trace.h"
#include "network/energy_levels.h"

// One list of {key, value} levels per output cell (then per input element), sorted by key.
using output_energy_levels = std::vector<std::vector<ai::energy_level_entry>>;

// The levels of every cell, a line per level: the previous step's (`before`, from cell 1 on) in the
// left column pair, this step's in the right one.
void drawValueColumns(const output_energy_levels& levels, bool before);

// The trace points of probe `probe` of the first two element records of `trace`, in column block
// `columnBlock` of row block `rowBlock`: for each point its c, b and a values and its energy.
void drawOperantColumns(const ai::energy_trace_record& trace, int probe, int columnBlock, int rowBlock);
