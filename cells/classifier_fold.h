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

// One classifier's fold in progress: its target's accumulator is carried in a local between
// merges, as nothing else in the fold reads it.
template <class Classifier>
class fold_chain {
public:
    fold_chain(const Classifier& classifier, cell_value& accumulator)
        : classifier_(classifier), accumulator_(accumulator), folded_(accumulator) {}

    void fold_slot(int slot, float weight, std::int32_t mode) {
        const slot_sources sources = slot_sources_of(classifier_, slot);
        fold_input_split(folded_, sources, classifier_.split_factors[slot], weight);
        if (mode == learning_mode) {
            fold_next_level(classifier_.target_entry->value_groups.group1, sources, weight);
        }
    }

    void finish() { accumulator_ = folded_; }

private:
    const Classifier& classifier_;
    cell_value& accumulator_;
    cell_value folded_;
};

// Folds `classifier` into its target over the active slots. REQUIRES: the classifier has a target.
template <class Classifier>
void fold_active_slots(const Classifier& classifier, std::int32_t mode,
                       const active_slots<Classifier::class_count_n>& active) {
    cell_value* accumulator = mode_accumulator(*classifier.target_entry, mode);
    if (accumulator == nullptr) {
        return;
    }
    fold_chain<Classifier> chain(classifier, *accumulator);
    for (int i = 0; i < active.count(); ++i) {
        chain.fold_slot(active.slot(i), active.weight(i), mode);
    }
    chain.finish();
}

// Folds two classifiers with different targets side by side. Each target receives exactly the
// merges, in the order, that folding one classifier after the other gives; the two chains of
// dependent divisions overlap instead of waiting for each other. REQUIRES: both have targets,
// and the targets differ.
template <class Classifier>
void fold_active_slots_side_by_side(const Classifier& first, const Classifier& second, std::int32_t mode,
                                    const active_slots<Classifier::class_count_n>& active) {
    cell_value* first_accumulator = mode_accumulator(*first.target_entry, mode);
    cell_value* second_accumulator = mode_accumulator(*second.target_entry, mode);
    if (first_accumulator == nullptr || second_accumulator == nullptr) {
        return;
    }
    fold_chain<Classifier> first_chain(first, *first_accumulator);
    fold_chain<Classifier> second_chain(second, *second_accumulator);
    for (int i = 0; i < active.count(); ++i) {
        first_chain.fold_slot(active.slot(i), active.weight(i), mode);
        second_chain.fold_slot(active.slot(i), active.weight(i), mode);
    }
    first_chain.finish();
    second_chain.finish();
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
    // Neighbours in list order fold side by side when their targets differ; a classifier whose
    // neighbour shares its target folds alone first, so every target keeps its list order.
    using classifier_type = typename ClassifierList::value_type;
    const classifier_type* waiting = nullptr;
    classifiers.for_each_element([mode, &active, &waiting](const classifier_type& classifier) {
        if (waiting == nullptr) {
            waiting = &classifier;
        } else if (waiting->target_entry == classifier.target_entry) {
            fold_active_slots(*waiting, mode, active);
            waiting = &classifier;
        } else {
            fold_active_slots_side_by_side(*waiting, classifier, mode, active);
            waiting = nullptr;
        }
    });
    if (waiting != nullptr) {
        fold_active_slots(*waiting, mode, active);
    }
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
