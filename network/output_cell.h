#pragma once
// The output cell, `ai::operant_output_cell_with_echolines_ct` at (3, 2): one output of the
// network. The additive level (`value`, `previous_value`, `prediction` with its prediction states)
// holds the value the network predicts and learns from; the converging level (`output_value`,
// `output_prediction`) holds the value read back as the output. The cell classes its value into
// four classes (`classifier`), keeps echo lines of those activations with the association entries
// that tie it to the operant and input sides (`echolines`), and the annealer's `annealed_value` and
// `energy_levels`. The elements of `pipelines_collection::operant_outputs`.
//
// Three forms: the inner form holds the levels and `index`, `operant_output_cell_with_echolines_ct__PW`
// wraps it, and the complete cell adds `annealed_value` and `energy_levels`.
// Lifecycle: the slot constructor makes an empty cell (no class centres, no list element, `index`
// −1); `append_initialise` makes it a working cell (the resize that grew the list writes `index`);
// `clean_up` gives back every list it owns. Not copyable: it owns lists.

#include <cstdint>

#include "network/echo_lines.h"
#include "network/energy_levels.h"
#include "network/network_settings.h"
#include "network/network_structure.h"
#include "network/prediction_state.h"
#include "network/som_classifier.h"
#include "values/cell_value.h"

namespace ai {

template <class Coordinate, int Complete = 1>
struct operant_output_cell_with_echolines_ct;

template <class Coordinate>
struct operant_output_cell_with_echolines_ct<Coordinate, 0> {
    // The additive level (3, 4).
    cell_value value;
    cell_value previous_value;
    std::uint8_t prediction_flag = 0;
    prediction_state_struct_templ<cell_value> prediction;
    prediction_states_pair prediction_states;
    // The converging level (3, 3): the value read back; `output_prediction` stands in for it.
    cell_value output_value;
    cell_value previous_output_value;
    cell_value output_prediction;
    std::uint8_t output_prediction_flag = 0;
    output_cell_classifier classifier;
    output_echo_lines echolines;
    std::int32_t index = -1;

    operant_output_cell_with_echolines_ct() = default;
    operant_output_cell_with_echolines_ct(const operant_output_cell_with_echolines_ct&) = delete;
    operant_output_cell_with_echolines_ct& operator=(const operant_output_cell_with_echolines_ct&) = delete;

    // The cell's value as the step reads it: `value` when its weight is above `unset_weight`,
    // otherwise `prediction` and `output_prediction` added field by field.
    cell_value effective_value() const {
        return value.is_set() ? value : cell_value::add_fields(prediction, output_prediction);
    }

    // The additive level's reset: empty pairs, flag 0, states reset.
    void reset_additive_level() {
        value = cell_value();
        previous_value = cell_value();
        prediction_flag = 0;
        prediction = cell_value();
        prediction_states.reset();
    }

    // The converging level's reset: empty pairs, flag 0.
    void reset_converging_level() {
        output_value = cell_value();
        previous_output_value = cell_value();
        output_prediction = cell_value();
        output_prediction_flag = 0;
    }

    // Step end: on each level an unset current value takes the level's prediction, the prediction
    // is emptied, the current value moves to the previous slot and is emptied, and the flag is 0.
    void end_step() {
        previous_value = value_or_prediction(value, prediction);
        value = cell_value();
        prediction = cell_value();
        prediction_states.reset();
        prediction_flag = 0;
        previous_output_value = value_or_prediction(output_value, output_prediction);
        output_value = cell_value();
        output_prediction = cell_value();
        output_prediction_flag = 0;
    }
};

template <class Coordinate, class Inner>
struct operant_output_cell_with_echolines_ct__PW : Inner {};

template <class Coordinate>
struct operant_output_cell_with_echolines_ct<Coordinate, 1>
    : operant_output_cell_with_echolines_ct__PW<
          Coordinate, operant_output_cell_with_echolines_ct<pipelines::inner_form_of<Coordinate>, 0>> {
    // The value the annealer tries for this output.
    cell_value annealed_value;
    operant_input_energy_levels_struct energy_levels;

    // The value the cell is classified by: the annealer's `annealed_value` while the annealer
    // searches the inputs, otherwise the effective value.
    cell_value reference_value() const {
        return insightful_net__anneal_inputs ? annealed_value : this->effective_value();
    }

    // Both levels reset, the four class centres 0, 1/3, 2/3, 1, the echo lines initialised, no
    // annealed value and fresh energy levels.
    void append_initialise() {
        this->reset_additive_level();
        this->reset_converging_level();
        this->classifier.init_class_centers();
        this->echolines.initialise();
        annealed_value = cell_value();
        energy_levels.initialise();
    }

    // Release: the energy levels, then the echo lines (each association entry first emptying its
    // classifier lists).
    void clean_up() {
        energy_levels.clear();
        this->echolines.release();
    }

    // History reset: the echo-line histories emptied; the value pairs, the entries' classifiers and
    // the list lengths stay.
    void reset_history() { this->echolines.reset_histories(); }
};

using output_cell = operant_output_cell_with_echolines_ct<structure::cs_3_2, 1>;

}  // namespace ai
