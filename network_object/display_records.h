#pragma once
// Records into which the network collects its state for the controller's status page and logs.
// The network grows a caller's vector of them with empty records where it is too short and never
// shrinks it.

#include "values/cell_value.h"

namespace ai {

// The state of one output cell.
struct output_state_record {
    // The cell's `value` when set, else `prediction_sum`.
    cell_value reference;
    cell_value value;
    // `prediction` plus `output_prediction`, field by field.
    cell_value prediction_sum;
    // `value` minus `prediction_sum`, carried by the weight of `value`.
    cell_value difference;
};

// The chart point of one input element.
struct input_chart_point {
    cell_value input;
    // `input_value` minus `previous_input_value`.
    cell_value change;
};

}  // namespace ai
