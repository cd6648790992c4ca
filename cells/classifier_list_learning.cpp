/*
 * Implements the three-stage learning of one classifier list over one line. The four overloads
 * share it and differ only in list type, weight width and the element container that the list
 * targets. Each window entry's prediction flag serves as the claim mark across the stages, so
 * clearing must come first and creation must come last.
 */
#include "cells/classifier_list_learning.h"

#include "cells/active_slots.h"
#include "cells/classifier_creation.h"
#include "cells/classifier_learning.h"
#include "cells/next_level_statistics.h"
#include "network/cell_containers.h"

namespace ai {
namespace {

// The three-stage learning walk of `list` over window entry `line` of every element of `elements`.
template <class ClassifierList, class ElementList, int N>
void learn_classifiers_of_line(ClassifierList& list, ElementList& elements, const weights_A<N>& weights,
                               std::int32_t line) {
    // Stage 1 clears every flag on this line. Without it, marks left by an earlier list or line
    // would hide unclaimed entries from stage 3.
    elements.for_each_element([&](auto& element) {
        if (auto* entry = window_entry_of(element, line)) {
            entry->prediction_flag = 0;
        }
    });
    // Built once from the weights and shared by every learn call in stages 2 and 3.
    const active_slots<N> active(weights);
    list.for_each_element([&](auto& classifier) {
        if (classifier.target_entry != nullptr) {
            learn_classifier(classifier, weights, active);
            // Marks the target as claimed, so stage 3 creates no second classifier for it.
            classifier.target_entry->prediction_flag = 1;
        }
    });
    elements.for_each_element([&](auto& element) {
        auto* entry = window_entry_of(element, line);
        // An entry without a group-1 value stays unclaimed and gets no classifier.
        if (entry != nullptr && entry->prediction_flag == 0 && entry->value_groups.group1.value.is_set()) {
            // The new classifier learns at once, with the same weights and active slots as the
            // existing ones.
            learn_classifier(*create_classifier_for_item(list, *entry), weights, active);
        }
    });
}

}  // namespace

// In the 4-wide and 32-wide overloads alike, operant-side lists target the operant cells container
// and input-side lists target the operant inputs container.
void learn_operant_classifiers(operant_side_output_classifiers& list, const weights_A<4>& weights, std::int32_t line) {
    learn_classifiers_of_line(list, *static_cell_containers::operant_cells, weights, line);
}

void learn_input_classifiers(input_side_output_classifiers& list, const weights_A<4>& weights, std::int32_t line) {
    learn_classifiers_of_line(list, *static_cell_containers::operant_inputs, weights, line);
}

void learn_operant_classifiers(operant_side_array_classifiers& list, const weights_A<32>& weights, std::int32_t line) {
    learn_classifiers_of_line(list, *static_cell_containers::operant_cells, weights, line);
}

void learn_input_classifiers(input_side_array_classifiers& list, const weights_A<32>& weights, std::int32_t line) {
    learn_classifiers_of_line(list, *static_cell_containers::operant_inputs, weights, line);
}

}  // namespace ai
