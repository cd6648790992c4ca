#pragma once
// The operant element, `pipelines::elem_with_index_pct` at (13, 2): the value that the controller's
// own behaviour produces (`value`), the target it should reach (`target`, `previous_target`), their
// difference, and the value history of the target's changes (window sums and history ring, shared
// with the input element). The network keeps exactly one, the only element of
// `pipelines_collection::operant_cells`.
//
// Lifecycle: the slot constructor makes an empty element with `index` −1 and no list element;
// `append_initialise` gives it four window entries and 33 history pairs (the resize that grew the
// list writes `index`); `clean_up` gives every list back. Not copyable: it owns lists.

#include <cstdint>

#include "network/element_history.h"
#include "network/network_structure.h"
#include "values/cell_value.h"

namespace ai {

struct operant_element_record : element_history_rules<operant_element_record> {
    cell_value value;
    cell_value target;
    // The target setter adds its sample pair here when the sample's weight is above 0.
    cell_value previous_target;
    // `target` minus `value`.
    cell_value difference;
    cell_value previous_difference;
    window_entry_list<13> window_sums;
    history_ring_list<13> history_ring;
    std::int32_t ring_position = -1;
    std::int32_t index = -1;

    operant_element_record() = default;
    operant_element_record(const operant_element_record&) = delete;
    operant_element_record& operator=(const operant_element_record&) = delete;

    // Empty pairs, then the value history.
    void append_initialise() {
        value = cell_value();
        target = cell_value();
        previous_target = cell_value();
        difference = cell_value();
        previous_difference = cell_value();
        initialise_history();
    }

    // Release: the history ring, then the window entries.
    void clean_up() { release_history(); }

    // Group 1's `prediction` of the first window entry. REQUIRES: a window entry.
    cell_value first_window_prediction() {
        return window_sums.element_at(0)->value_groups.group1.prediction;
    }

    // Group 1's `value` minus its `prediction` in the first window entry, carried by the weight of
    // `value` when the difference is set. REQUIRES: a window entry.
    cell_value first_window_prediction_error() {
        const auto& group1 = window_sums.element_at(0)->value_groups.group1;
        const cell_value error = cell_value::subtract(group1.value, group1.prediction);
        return cell_value::reweight(error, group1.value.weight);
    }

    // Step end: the current pairs move to their previous slots and are emptied.
    void end_step() {
        value = cell_value();
        previous_target = target;
        target = cell_value();
        previous_difference = difference;
        difference = cell_value();
        end_step_windows();
    }

    // History reset: the value history emptied; the value pairs and the list lengths stay.
    void reset_history() { reset_value_history(); }
};

}  // namespace ai

namespace pipelines {

template <>
struct elem_with_index_pct<ai::structure::cs_13_2, 1> : ai::operant_element_record {};

}  // namespace pipelines

namespace ai {

using operant_element = pipelines::elem_with_index_pct<structure::cs_13_2, 1>;

}  // namespace ai
