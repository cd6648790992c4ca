#pragma once
// The operant association passes over the association array: every paired output and input
// vector forms a weight block (output lane k times the input vector in block k) that every
// classifier of the addressed splitter folds into its target, first the operant-side list, then
// the input-side list, in list order. The learning pass then gives the unclaimed window entries
// of the pair's line their neutral statistics, once per list.

#include <cstdint>

#include "network/discriminant_assoc_cells_entry.h"

namespace ai {

// Runs the walk that `mode` and `newest_only` select and folds with `mode`:
//   modes 0 and 1: the step walk (newest-only: every input paired through its first vector), nothing
//                  while operant modes 0 and 1 are skipped;
//   mode 2:        the learning walk, folds only;
//   mode 3:        the energy walk (newest-only as above);
//   other modes:   nothing.
// REQUIRES: the containers exist.
void operant_association_dispatch(association_array& array, std::int32_t mode, bool newest_only);

// The learning walk with folds in `mode` (the learning pass passes 2), and after the folds of
// every pair the unclaimed-entry statistics of the splitter's operant-side and input-side lists.
// REQUIRES: the containers exist.
void operant_association_pass(association_array& array, std::int32_t mode);

}  // namespace ai
