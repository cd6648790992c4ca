#pragma once
// Folding a classifier into its target window entry: every class slot whose weight is above 0
// merges its class value (share 1 − d) and, while dual values are on, its dual value (share d)
// into the entry accumulator that the pass's mode selects; in the learning mode the slot then
// descends into the entry's statistics. Slots are finished one by one in slot order, and the
// order of merges is part of the result. The classifier itself is not changed. A classifier
// without a target folds nothing: it has nowhere to fold into.

#include <cstdint>
#include <type_traits>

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

// Folds `classifier` into its target over the active slots; nothing without a target.
template <class Classifier>
void fold_active_slots(const Classifier& classifier, std::int32_t mode,
                       const active_slots<Classifier::class_count_n>& active) {
    if (classifier.target_entry == nullptr) {
        return;
    }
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
// dependent divisions overlap instead of waiting for each other. One without a target leaves the
// other to fold alone. REQUIRES: the targets differ.
template <class First, class Second, int N>
void fold_active_slots_side_by_side(const First& first, const Second& second, std::int32_t mode,
                                    const active_slots<N>& active) {
    static_assert(First::class_count_n == N && Second::class_count_n == N, "one weight per class");
    if (first.target_entry == nullptr || second.target_entry == nullptr) {
        fold_active_slots(first, mode, active);
        fold_active_slots(second, mode, active);
        return;
    }
    cell_value* first_accumulator = mode_accumulator(*first.target_entry, mode);
    cell_value* second_accumulator = mode_accumulator(*second.target_entry, mode);
    if (first_accumulator == nullptr || second_accumulator == nullptr) {
        return;
    }
    fold_chain<First> first_chain(first, *first_accumulator);
    fold_chain<Second> second_chain(second, *second_accumulator);
    for (int i = 0; i < active.count(); ++i) {
        first_chain.fold_slot(active.slot(i), active.weight(i), mode);
        second_chain.fold_slot(active.slot(i), active.weight(i), mode);
    }
    first_chain.finish();
    second_chain.finish();
}

// Folds `classifier` into its target with one weight per class; a weight that is not above 0
// (0, negative, NaN) skips its slot.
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

// Folds `classifiers` in list order, neighbours side by side when their targets differ; a
// classifier whose neighbour shares its target folds alone first, so every target keeps its list
// order. `carried`, when not null, is a classifier left over from another list whose targets this
// list never has: it pairs with this list's first. Returns the last classifier when it is left
// without a partner, unfolded, or null.
template <class ClassifierList, int N, class Carried>
const typename ClassifierList::value_type* fold_in_pairs(ClassifierList& classifiers, std::int32_t mode,
                                                         const active_slots<N>& active, const Carried* carried) {
    using classifier_type = typename ClassifierList::value_type;
    const classifier_type* waiting = nullptr;
    classifiers.for_each_element([mode, &active, &waiting, &carried](const classifier_type& classifier) {
        if (carried != nullptr) {
            fold_active_slots_side_by_side(*carried, classifier, mode, active);
            carried = nullptr;
        } else if (waiting == nullptr) {
            waiting = &classifier;
        } else if (waiting->target_entry == classifier.target_entry) {
            fold_active_slots(*waiting, mode, active);
            waiting = &classifier;
        } else {
            fold_active_slots_side_by_side(*waiting, classifier, mode, active);
            waiting = nullptr;
        }
    });
    if (carried != nullptr) {
        fold_active_slots(*carried, mode, active);
    }
    return waiting;
}

// Every classifier of `first` and then of `second`, whose targets are elements of another kind, so
// no target is in both lists: each target gets exactly what folding the lists one after the other
// gives, while a classifier left at the end of `first` folds beside the start of `second`.
template <class FirstList, class SecondList, int N>
void fold_classifier_lists(FirstList& first, SecondList& second, std::int32_t mode, const active_slots<N>& active) {
    static_assert(!std::is_same_v<typename FirstList::value_type::target_type,
                                  typename SecondList::value_type::target_type>,
                  "the two lists' targets are elements of different kinds");
    if (active.count() == 0) {
        return;
    }
    using first_type = typename FirstList::value_type;
    const first_type* none = nullptr;
    const first_type* left_of_first = fold_in_pairs(first, mode, active, none);
    if (const auto* left = fold_in_pairs(second, mode, active, left_of_first)) {
        fold_active_slots(*left, mode, active);
    }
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
    fold_classifier_lists(entry.to_operants, entry.to_inputs, mode, active);
}

}  // namespace ai
