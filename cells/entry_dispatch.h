#pragma once
// Which association entries of an output-side line fold in a pass, and the vector each folds with.
// The current vector sits in entry 0 (the output selection's broadcast), the recent averages in
// entries 1 to 3:
//   energy mode, skip flag clear:  entry 0 alone, with its own vector;
//   energy mode, skip flag set:    every entry, with entry 0's vector;
//   learning mode:                 every entry, with its own vector;
//   step mode, skip flag clear:    entries 1 to 3, each with its own vector;
//   any other combination:         none.
// The skip flag is `insightful_net__skip_operant_modes_0_1` in the step and energy passes.

#include <cstdint>

#include "cells/classifier_fold.h"
#include "cells/pass_mode.h"

namespace ai {

// Hands every entry that folds to `handle(entry, vector)`, in line order.
template <class EntryLine, class Handle>
void for_each_dispatched_entry(EntryLine& entries, std::int32_t mode, bool skip_flag, Handle handle) {
    if (entries.is_empty()) {
        return;
    }
    auto& first = *entries.element_at(0);
    if (mode == energy_mode && !skip_flag) {
        handle(first, first.weights);
    } else if (mode == energy_mode) {
        entries.for_each_element([&](auto& entry) { handle(entry, first.weights); });
    } else if (mode == learning_mode) {
        entries.for_each_element([&](auto& entry) { handle(entry, entry.weights); });
    } else if (mode == step_mode && !skip_flag) {
        entries.for_each_element([&](auto& entry) {
            if (&entry != &first) {
                handle(entry, entry.weights);
            }
        });
    }
}

// The entries that `mode` selects fold their classifiers into their targets' accumulators of
// `mode`, each entry only when its vector has a lane whose bits are not all zero.
template <class EntryLine>
void level_mode_dispatch(EntryLine& entries, std::int32_t mode, bool skip_flag) {
    for_each_dispatched_entry(entries, mode, skip_flag, [mode](auto& entry, const auto& vector) {
        fold_entry_classifiers(entry, mode, vector);
    });
}

}  // namespace ai
