#pragma once
// The learning-rate update: moves one cell set of a classifier, slot by slot, toward per-slot source
// values that are estimated from the target window entry's value and from the statistics that the
// learning pass's folds have just accumulated in that entry. A slot learns only when its weight is
// greater than 0; zero, negative and NaN weights leave it alone. No division is guarded: a zero
// divisor stores an infinity or NaN, as everywhere in the cell arithmetic.

#include "cells/active_slots.h"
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

// The part of the target's value that `statistic` leaves unexplained, as a mean. Every slot of one
// update shares it.
template <class Statistic>
float unexplained_mean(const cell_value& target_value, const Statistic& statistic) {
    const cell_value unexplained = cell_value::subtract(target_value, statistic.state_value);
    return unexplained.sum / unexplained.weight;
}

// estimate_slot_source below, with the unexplained mean of the target's value and `statistic`
// given.
template <class Statistic>
cell_value estimate_slot_source(const cell_value& target_value, const Statistic& statistic, float unexplained,
                                const cell_value& stored, float weight, learning_form form) {
    const float value_weight = target_value.weight;
    if (!insightful_net__accumulate_sums && form == learning_form::rescaling) {
        return {target_value.sum / value_weight / statistic.accumulated, value_weight};
    }
    if (insightful_net__reset_sums && form == learning_form::rescaling) {
        // The slot's own term of the statistic is put back into the numerator and taken out of the
        // denominator.
        const float own_weight = weight * value_weight + stored.weight;
        const float numerator = unexplained + weight * stored.sum / own_weight;
        const float denominator = (statistic.lead + 1.0f) - weight * weight / own_weight;
        return {numerator / denominator, value_weight};
    }
    return {unexplained / statistic.lead, value_weight};
}

// The source toward which `stored` (one slot of a classifier of `target`) learns with `weight`: it
// carries the weight of the target's value, and its sum estimates the slot's share of that value from
// `statistic` (the target's kind-0 statistic for the rescaling form, kind-1 for the plain form).
template <class Statistic>
cell_value estimate_slot_source(const cell_value& target_value, const Statistic& statistic, const cell_value& stored,
                                float weight, learning_form form) {
    return estimate_slot_source(target_value, statistic, unexplained_mean(target_value, statistic), stored, weight,
                                form);
}

// Every active slot of `cells` learns toward its source from `statistic`: `apply(cell, source,
// weight)` gives the cell's new value.
template <int N, class Statistic, class Apply>
void learn_toward_sources(const cell_value& target_value, const Statistic& statistic, const active_slots<N>& active,
                          type_array::T_A<N, cell_value>& cells, learning_form form, Apply apply) {
    const float unexplained = unexplained_mean(target_value, statistic);
    for (int i = 0; i < active.count(); ++i) {
        cell_value& cell = cells[active.slot(i)];
        const float weight = active.weight(i);
        cell = apply(cell, estimate_slot_source(target_value, statistic, unexplained, cell, weight, form), weight);
    }
}

// Every active slot of `cells` learns toward its source estimated from `target`'s first value
// group, in `form`, at `insightful_net__learning_rate`.
template <int N, class Target>
void learn_rate_update(const Target& target, const active_slots<N>& active, type_array::T_A<N, cell_value>& cells,
                       learning_form form) {
    const auto& level = target.value_groups.group1;
    const float rate = insightful_net__learning_rate;
    if (form == learning_form::rescaling) {
        learn_toward_sources(level.value, level.prediction_states.kind0, active, cells, form,
                             [rate](const cell_value& stored, const cell_value& source, float weight) {
                                 return cell_value::rate_update(stored, source, weight, rate);
                             });
    } else {
        learn_toward_sources(level.value, level.prediction_states.kind1, active, cells, form,
                             [rate](const cell_value& stored, const cell_value& source, float weight) {
                                 return cell_value::rate_accumulate(source, stored, weight, rate);
                             });
    }
}

// Every slot j with weights[j] > 0 of `cells` learns as above.
template <int N, class Target>
void learn_rate_update(const Target& target, const weights_A<N>& weights, type_array::T_A<N, cell_value>& cells,
                       learning_form form) {
    learn_rate_update(target, active_slots<N>(weights), cells, form);
}

}  // namespace ai
