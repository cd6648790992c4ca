#pragma once
// The learning pass's two roads into the window entries' statistics: the descent that closes every
// fold of a classifier slot (`fold_next_level`), and the neutral contribution that every entry of
// the pass's line receives when it holds a value but no classifier of the list being walked claims
// it (`accumulate_unclaimed_statistics`). The claim is marked in the entries' `prediction_flag`.

#include <cstdint>

#include "cells/level_statistics.h"
#include "cells/pass_mode.h"
#include "network/cell_containers.h"
#include "network/window_entry.h"

namespace ai {

// The slot's class and dual value, with its activation, into the target's first value group.
template <class Level>
void fold_next_level(Level& level, const slot_sources& sources, float activation) {
    accumulate_statistics_pair(level, sources, activation);
}

// The elements whose window entries a classifier list targets: operant elements for the
// operant-side lists, input elements for the input-side ones. REQUIRES: the containers exist.
inline operant_cells_list& elements_holding(const operant_window_entry*) {
    return *static_cell_containers::operant_cells;
}
inline operant_inputs_list& elements_holding(const input_window_entry*) {
    return *static_cell_containers::operant_inputs;
}

// Window entry `line` of an element, or null when the element holds no such entry.
template <class Element>
auto* window_entry_of(Element& element, std::int32_t line) {
    auto& entries = element.window_sums;
    return line >= 0 && line < entries.size() ? entries.element_at(line) : nullptr;
}

// Clears the claim of entry `line` of every targeted element, claims the entry of every classifier
// of `classifiers` that has a target, then (in the learning mode only) gives every unclaimed entry
// that holds a value the neutral contribution. REQUIRES: the containers exist.
template <class ClassifierList>
void accumulate_unclaimed_statistics(ClassifierList& classifiers, std::int32_t line, std::int32_t mode) {
    using target_type = typename ClassifierList::value_type::target_type;
    auto& elements = elements_holding(static_cast<target_type*>(nullptr));
    elements.for_each_element([line](auto& element) {
        if (auto* entry = window_entry_of(element, line)) {
            entry->prediction_flag = 0;
        }
    });
    classifiers.for_each_element([](auto& classifier) {
        if (classifier.target_entry != nullptr) {
            classifier.target_entry->prediction_flag = 1;
        }
    });
    if (mode != learning_mode) {
        return;
    }
    const slot_sources empty_sources{};
    elements.for_each_element([line, &empty_sources](auto& element) {
        auto* entry = window_entry_of(element, line);
        if (entry != nullptr && entry->prediction_flag == 0 && entry->value_groups.group1.value.is_set()) {
            accumulate_statistics_pair(entry->value_groups.group1, empty_sources, neutral_activation);
        }
    });
}

}  // namespace ai
