#pragma once
// The last step of the learning pass: the association array's classifiers learn, and new ones are
// created, for every association that the learning walk pairs (the same pairs, in the same order, as
// the learning association pass that folded them earlier in the step).

#include "network/discriminant_assoc_cells_entry.h"

namespace ai {

// For every pair of active delay-line vectors of line i, the addressed splitter's operant-side and
// then input-side list learn over line i with the pair's weight block, each creating classifiers
// (under the network lock) for the line's unclaimed window entries that hold a value.
// REQUIRES: the containers exist.
void operant_classifier_learning_pass(association_array& array);

}  // namespace ai
