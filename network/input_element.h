#pragma once
// The input element, `pipelines::elem_with_index_pct` at (1, 2): one input of the network. The
// controller writes one value per step into `input_value`; the step passes class it into eight
// classes (`classifier`), keep echo lines of the class activations (`echolines`) and window sums of
// the value's changes (`window_sums`, `history_ring`); the annealer tries other values in
// `annealed_value` and keeps the element's `energy_levels`. The elements of
// `pipelines_collection::operant_inputs`.
//
// Lifecycle: the slot constructor makes an empty element (no class centres, no list element,
// `index` −1); `append_initialise` makes it a working element (the resize that grew the list
// writes `index`); `clean_up` gives back every list it owns. Not copyable: it owns lists.

#include <cstdint>

#include "network/echo_lines.h"
#include "network/element_history.h"
#include "network/energy_levels.h"
#include "network/network_settings.h"
#include "network/network_structure.h"
#include "network/som_classifier.h"
#include "values/cell_value.h"

namespace ai {

struct input_element_record : element_history_rules<input_element_record> {
    // Set from the operant side by the annealer's input setter; emptied at every step end.
    cell_value operant_value;
    // The step's input, and the previous step's.
    cell_value input_value;
    cell_value previous_input_value;
    input_element_classifier classifier;
    input_echo_lines echolines;
    // The value the annealer tries.
    cell_value annealed_value;
    operant_input_energy_levels_struct energy_levels;
    // `input_value` minus `operant_value`, and the previous step's.
    cell_value input_difference;
    cell_value previous_input_difference;
    window_entry_list<1> window_sums;
    history_ring_list<1> history_ring;
    std::int32_t ring_position = -1;
    std::int32_t index = -1;

    input_element_record() = default;
    input_element_record(const input_element_record&) = delete;
    input_element_record& operator=(const input_element_record&) = delete;

    void append_initialise();

    // The value the element is classified by: the annealer's `annealed_value` while the annealer
    // searches the inputs, otherwise `input_value`, set or not.
    cell_value reference_value() const { return insightful_net__anneal_inputs ? annealed_value : input_value; }

    // Release, in this order: energy levels, echo lines, history ring, window entries.
    void clean_up() {
        energy_levels.clear();
        echolines.release();
        release_history();
    }

    // Step end: the current pairs move to their previous slots and are emptied.
    void end_step() {
        operant_value = cell_value();
        previous_input_value = input_value;
        input_value = cell_value();
        previous_input_difference = input_difference;
        input_difference = cell_value();
        end_step_windows();
    }

    // History reset: the value history and the echo-line histories emptied; what was learned, the
    // value pairs and the list lengths stay.
    void reset_history() {
        reset_value_history();
        echolines.reset_histories();
    }
};

}  // namespace ai

namespace pipelines {

template <>
struct elem_with_index_pct<ai::structure::cs_1_2, 1> : ai::input_element_record {};

}  // namespace pipelines

namespace ai {

using input_element = pipelines::elem_with_index_pct<structure::cs_1_2, 1>;

}  // namespace ai
