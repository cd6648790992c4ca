#pragma once
// Folding a classifier into its target window entry: every class slot whose weight is above 0
// merges its class value (share 1 − d) and, while dual values are on, its dual value (share d)
// into the entry accumulator that the pass's mode selects; in the learning mode the slot then
// descends into the entry's statistics. Slots are finished one by one in slot order, and the
// order of merges is part of the result. The classifier itself is not changed.

#include <cstdint>

#include "cells/active_slots.h"
#include "cells/level_statistics.h"
#include "cells/next_level_statistics.h"
#include "cells/pass_mode.h"
#include "network/network_settings.h"
#include "network/network_structure.h"
#include "network/weights.h"
#include "values/cell_value.h"

namespace ai {

// The accumulator of `entry` that a pass of `mode` folds into: the step pass's group 2, the
// learning pass's group 1, the energy evaluation's group 3; none for any other mode.
template <class Entry>
cell_value* mode_accumulator(Entry& entry, std::int32_t mode) {
    switch (mode) {
        case step_mode:
            return &entry.value_groups.group2.prediction;
        case learning_mode:
            return &entry.value_groups.group1.prediction;
        case energy_mode:
            return &entry.value_groups.group3.prediction;
        default:
            return nullptr;
    }
}

// Slot j's sources: its class value and, while dual values are on, its dual value.
template <class Classifier>
slot_sources slot_sources_of(const Classifier& classifier, int slot) {
    return {classifier.class_values[slot], insightful_net__dual_values ? classifier.dual_values[slot] : cell_value()};
}

// One slot into one accumulator: the class value at factor (1 − split) * weight, then, while dual
// values are on, the dual value at split * weight.
inline void fold_input_split(cell_value& accumulator, const slot_sources& sources, float split, float weight) {
    cell_value::merge_into(accumulator, sources.class_value, (1.0f - split) * weight);
    if (insightful_net__dual_values) {
        cell_value::merge_into(accumulator, sources.dual_value, split * weight);
    }
}

// Folds `classifier` into its target over the active slots. REQUIRES: the classifier has a target.
template <class Classifier>
void fold_active_slots(const Classifier& classifier, std::int32_t mode,
                       const active_slots<Classifier::class_count_n>& active) {
    auto& target = *classifier.target_entry;
    cell_value* accumulator = mode_accumulator(target, mode);
    if (accumulator == nullptr) {
        return;
    }
    // Nothing else in the fold reads the accumulator, so it is carried in a local between merges.
    cell_value folded = *accumulator;
    for (int i = 0; i < active.count(); ++i) {
        const int slot = active.slot(i);
        const slot_sources sources = slot_sources_of(classifier, slot);
        fold_input_split(folded, sources, classifier.split_factors[slot], active.weight(i));
        if (mode == learning_mode) {
            fold_next_level(target.value_groups.group1, sources, active.weight(i));
        }
    }
    *accumulator = folded;
}

// Folds `classifier` into its target with one weight per class; a weight that is not above 0
// (0, negative, NaN) skips its slot. REQUIRES: the classifier has a target.
template <class Classifier>
void fold_into_target(const Classifier& classifier, std::int32_t mode,
                      const weights_A<Classifier::class_count_n>& weights) {
    fold_active_slots(classifier, mode, active_slots<Classifier::class_count_n>(weights));
}

// The four-class fold of the learning pass, by its own name.
template <class Classifier>
void fold_four_inputs_into_target(const Classifier& classifier, std::int32_t mode,
                                  const weights_A<structure::output_side_association_class_count>& weights) {
    fold_into_target(classifier, mode, weights);
}

// Every classifier of `classifiers`, in list order, over the active slots of one weight vector.
template <class ClassifierList, int N>
void fold_classifier_list(ClassifierList& classifiers, std::int32_t mode, const active_slots<N>& active) {
    if (active.count() == 0) {
        return;
    }
    classifiers.for_each_element(
        [mode, &active](const auto& classifier) { fold_active_slots(classifier, mode, active); });
}

// Every classifier of `classifiers`, in list order.
template <class ClassifierList, int N>
void fold_classifier_list(ClassifierList& classifiers, std::int32_t mode, const weights_A<N>& weights) {
    fold_classifier_list(classifiers, mode, active_slots<N>(weights));
}

// An association entry's step: when `activation` has a lane whose bits are not all zero (so −0.0
// counts), every classifier of its operant list and then of its input list folds with it. The
// entry's own vector or one handed down from entry 0 of its line.
template <class Entry>
void fold_entry_classifiers(Entry& entry, std::int32_t mode,
                            const weights_A<structure::output_side_association_class_count>& activation) {
    if (!activation.any_nonzero()) {
        return;
    }
    const active_slots<structure::output_side_association_class_count> active(activation);
    fold_classifier_list(entry.to_operants, mode, active);
    fold_classifier_list(entry.to_inputs, mode, active);
}

}  // namespace ai
