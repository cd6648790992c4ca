/*
 * Classes each element's value into its classifier's activations once per step and advances its
 * histories. Input elements also push the change of their input value, and operant elements push
 * the change of their target. The output selection reclasses a cell against a given reference and
 * broadcasts the result.
 */
#include "cells/step_pass.h"

#include "cells/activation_history.h"
#include "cells/class_selection.h"
#include "cells/value_history.h"
#include "network/network_settings.h"
#include "network/network_structure.h"

namespace ai {

namespace {

// Shared by the step's classification and the output selection. Only the reference differs; the
// threshold comes from the output setting in both.
void classify_output(output_cell& cell, const cell_value& reference) {
    activate_classes_in_range(reference, cell.classifier, structure::output_class_count,
                              cell.classifier.class_activations,
                              insightful_net__activate_all_output_classes_above_abs_val);
}

}  // namespace

void store_cell_difference(const cell_value& first, const cell_value& second, cell_value& out) {
    out = cell_value::subtract(first, second);
}

void classify_input_element(input_element& element) {
    select_output_classes(element.classifier, nearest_class_scores{}, structure::input_class_count, element.input_value,
                          element.classifier.class_activations, selection_type::winner_in_range,
                          insightful_net__activate_all_input_classes_above_abs_val);
    push_activation_history(element.echolines);
    cell_value difference;
    // On a first step with no previous input value set, the subtraction leaves the input value
    // unchanged, so that whole value is pushed.
    store_cell_difference(element.input_value, element.previous_input_value, difference);
    push_value_history(element, difference);
}

void classify_output_cell(output_cell& cell) {
    classify_output(cell, cell.effective_value());
    push_activation_history(cell.echolines);
}

void push_operant_difference(operant_element& element) {
    push_value_history(element, cell_value::subtract(element.target, element.previous_target));
}

void classify_output_with_reference(output_cell& cell, const cell_value& reference) {
    classify_output(cell, reference);
    // Overwrites the slot this step's classification filled instead of adding a history item.
    echoline_ring_store(cell.echolines, cell.classifier.class_activations, false, true);
    broadcast_to_lines(cell.echolines, cell.classifier.class_activations);
}

}  // namespace ai
