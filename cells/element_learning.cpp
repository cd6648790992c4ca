/*
 * Carries out the per-element learning step and the output selection. An output cell first sets
 * its entries' source to the delay lines. Then, line by line, each active entry drives both of its
 * classifier lists. An input element classes its reference value, stores the class vector in its
 * ring and broadcasts it into its lines.
 */
#include "cells/element_learning.h"

#include <cstdint>

#include "cells/activation_history.h"
#include "cells/class_selection.h"
#include "cells/classifier_list_learning.h"
#include "cells/entry_seeding.h"
#include "network/network_settings.h"
#include "network/network_structure.h"
#include "network/weights.h"

namespace ai {
namespace {

void learn_entry_line(output_echo_lines::assoc_list& entries, std::int32_t line) {
    entries.for_each_element([line](auto& entry) {
        // An entry whose vector is all zero is skipped, so it neither learns nor creates
        // classifiers.
        if (!entry.weights.any_nonzero()) {
            return;
        }
        // Both lists learn from this same copy of the entry's vector.
        const weights_A<structure::output_class_count> weights = entry.weights;
        learn_operant_classifiers(entry.to_operants, weights, line);
        learn_input_classifiers(entry.to_inputs, weights, line);
    });
}

}  // namespace

void learn_output_element(output_cell& cell) {
    set_entry_source(cell.echolines, seeded_from_delay_lines);
    // The line index is also the window entry index that this line's classifiers target.
    for (int line = 0; line < structure::echo_line_count; ++line) {
        learn_entry_line(cell.echolines.assoc_lines[line], line);
    }
}

void classify_with_reference(input_element& element, const cell_value& reference) {
    auto& class_vector = element.classifier.class_activations;
    // Input elements select among 8 classes: the winner plus every class in range of the setting's
    // absolute threshold.
    select_output_classes(element.classifier, nearest_class_scores{}, structure::input_class_count, reference,
                          class_vector, selection_type::winner_in_range,
                          insightful_net__activate_all_input_classes_above_abs_val);
    echoline_ring_store(element.echolines, class_vector, false, true);
    broadcast_to_lines(element.echolines, class_vector);
}

}  // namespace ai
