#pragma once
// How one association classifier learns from the window entry it targets: its class values move
// toward the entry's value at the learning rate, and with dual values on its dual values and split
// factors follow too.

#include "cells/active_slots.h"
#include "cells/learning_rate_update.h"
#include "network/network_settings.h"
#include "network/weights.h"

namespace ai {

// The classifier learns from its target: the class values in the form the settings choose, and with
// dual values on, the dual values in the plain form and every split factor halfway (by the mean-weight
// factor) toward its slot's weight, whatever that weight. `active` holds the active slots of `weights`.
// REQUIRES: the classifier has a target.
template <class Classifier, int N>
void learn_classifier(Classifier& classifier, const weights_A<N>& weights, const active_slots<N>& active) {
    static_assert(Classifier::class_count_n == N, "one weight per class");
    const auto& target = *classifier.target_entry;
    learn_rate_update(target, active, classifier.class_values, first_cells_learning_form());
    if (!insightful_net__dual_values) {
        return;
    }
    learn_rate_update(target, active, classifier.dual_values, learning_form::plain);
    for (int slot = 0; slot < N; ++slot) {
        float& split = classifier.split_factors[slot];
        split = (weights[slot] - split) * insightful_net__mean_weight_factor + split;
    }
}

}  // namespace ai
