#pragma once
// The learning-rate update: moves one cell set of a classifier, slot by slot, toward per-slot source
// values that are estimated from the target window entry's value and from the statistics that the
// learning pass's folds have just accumulated in that entry. A slot learns only when its weight is
// greater than 0; zero, negative and NaN weights leave it alone. No division is guarded: a zero
// divisor stores an infinity or NaN, as everywhere in the cell arithmetic.

#include "network/network_settings.h"
#include "network/weights.h"
#include "values/cell_value.h"
#include "values/type_array.h"

namespace ai {

// Rescaling: the weight grows by source weight x slot weight x rate, and the sum by what keeps the mean
// before moving it toward the source (statistics of kind 0). Plain: weight and sum simply accumulate
// the weighted source (statistics of kind 1).
enum class learning_form { rescaling, plain };

// The form of the first cell set: plain only with dual values off, sums accumulated and not reset.
inline learning_form first_cells_learning_form() {
    const bool plain = !insightful_net__dual_values && insightful_net__accumulate_sums && !insightful_net__reset_sums;
    return plain ? learning_form::plain : learning_form::rescaling;
}

// The source toward which `stored` (one slot of a classifier of `target`) learns with `weight`: it
// carries the weight of the target's value, and its sum estimates the slot's share of that value from
// `statistic` (the target's kind-0 statistic for the rescaling form, kind-1 for the plain form).
template <class Statistic>
cell_value estimate_slot_source(const cell_value& target_value, const Statistic& statistic, const cell_value& stored,
                                float weight, learning_form form) {
    const float value_weight = target_value.weight;
    if (!insightful_net__accumulate_sums && form == learning_form::rescaling) {
        return {target_value.sum / value_weight / statistic.accumulated, value_weight};
    }
    const cell_value unexplained = cell_value::subtract(target_value, statistic.state_value);
    const float unexplained_mean = unexplained.sum / unexplained.weight;
    if (insightful_net__reset_sums && form == learning_form::rescaling) {
        // The slot's own term of the statistic is put back into the numerator and taken out of the
        // denominator.
        const float own_weight = weight * value_weight + stored.weight;
        const float numerator = unexplained_mean + weight * stored.sum / own_weight;
        const float denominator = (statistic.lead + 1.0f) - weight * weight / own_weight;
        return {numerator / denominator, value_weight};
    }
    return {unexplained_mean / statistic.lead, value_weight};
}

// Every slot j with weights[j] > 0 of `cells` learns toward its source estimated from `target`'s
// first value group, in `form`, at `insightful_net__learning_rate`.
template <int N, class Target>
void learn_rate_update(const Target& target, const weights_A<N>& weights, type_array::T_A<N, cell_value>& cells,
                       learning_form form) {
    const auto& level = target.value_groups.group1;
    const float rate = insightful_net__learning_rate;
    for (int slot = 0; slot < N; ++slot) {
        const float weight = weights[slot];
        if (!(weight > 0.0f)) {
            continue;
        }
        const cell_value stored = cells[slot];
        if (form == learning_form::rescaling) {
            const cell_value source =
                estimate_slot_source(level.value, level.prediction_states.kind0, stored, weight, form);
            cells[slot] = cell_value::rate_update(stored, source, weight, rate);
        } else {
            const cell_value source =
                estimate_slot_source(level.value, level.prediction_states.kind1, stored, weight, form);
            cells[slot] = cell_value::rate_accumulate(source, stored, weight, rate);
        }
    }
}

}  // namespace ai
