#pragma once
// The two running statistics of a window entry's first value group (`prediction_states.kind0`
// and `.kind1`), fed in the learning pass by every classifier slot that folds into the entry and
// by a neutral contribution for every entry that holds a value but that no classifier claims.
// Per contribution of a source pair r with activation a, against the group's held value h:
//   q = a * h.weight + r.weight;  lead += a * a / q;  state_value merged with {r.sum * a, q} at
//   factor 1;  accumulated += 1.
// Nothing is tested: a zero divisor stores an infinity or NaN, which later sums carry.

#include "network/network_settings.h"
#include "network/prediction_state.h"
#include "values/cell_value.h"

namespace ai {

// What one classifier slot contributes: its class value and its dual value (the empty pair
// while dual values are off).
struct slot_sources {
    cell_value class_value;
    cell_value dual_value;
};

// The neutral contribution of an unclaimed entry: two empty pairs with activation 1.
constexpr float neutral_activation = 1.0f;
constexpr float counted_contribution = 1.0f;
constexpr float plain_merge_factor = 1.0f;

template <int Kind>
void accumulate_statistics(l_prediction_state_struct_templ<cell_value, Kind>& statistic, const cell_value& source,
                           float activation, const cell_value& held) {
    const float carried_weight = activation * held.weight + source.weight;
    statistic.lead = statistic.lead + (activation * activation) / carried_weight;
    cell_value::merge_into(statistic.state_value, cell_value(source.sum * activation, carried_weight),
                           plain_merge_factor);
    statistic.accumulated = statistic.accumulated + counted_contribution;
}

// The first statistic from the class value; the second from the dual value only while dual values
// are on. `Level` is a window entry's first value group.
template <class Level>
void accumulate_statistics_pair(Level& level, const slot_sources& sources, float activation) {
    accumulate_statistics(level.prediction_states.kind0, sources.class_value, activation, level.value);
    if (insightful_net__dual_values) {
        accumulate_statistics(level.prediction_states.kind1, sources.dual_value, activation, level.value);
    }
}

}  // namespace ai
