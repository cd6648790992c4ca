/*
 * Implements the 8-lane helpers behind class selection: a ranking of the two best lanes and
 * fixed-order max and sum reductions, which the two softmax forms build on.
 */
#include "cells/class_selection.h"

#include "values/numeric_helpers.h"

namespace ai {

namespace {

// Four pairs for 8 lanes; the final combine in reduce_lanes names exactly four halves.
constexpr int half_lanes = selector_lanes / 2;

// h_j := combine(lane j, lane j + 4), then (h0 with h1) with (h2 with h3).
template <class Combine>
float reduce_lanes(const weights_A<selector_lanes>& values, Combine combine) {
    float halves[half_lanes];
    for (int j = 0; j < half_lanes; ++j) {
        halves[j] = combine(values[j], values[j + half_lanes]);
    }
    return combine(combine(halves[0], halves[1]), combine(halves[2], halves[3]));
}

}  // namespace

void best_two_lanes(const weights_A<selector_lanes>& values, std::int32_t& best, std::int32_t& second) {
    // A tie between lanes 0 and 1 makes lane 0 best.
    best = values[1] > values[0] ? 1 : 0;
    second = 1 - best;
    for (int i = 2; i < selector_lanes; ++i) {
        // Strict comparisons let an equal later lane displace neither.
        if (values[i] > values[best]) {
            second = best;
            best = i;
        } else if (values[i] > values[second]) {
            second = i;
        }
    }
}

void max_of_lanes(const weights_A<selector_lanes>& values, float& result) {
    result = reduce_lanes(values, [](float a, float b) { return float_max(a, b); });
}

void sum_of_lanes(const weights_A<selector_lanes>& values, float& result) {
    result = reduce_lanes(values, [](float a, float b) { return a + b; });
}

void softmax_lanes(weights_A<selector_lanes>& lanes, std::int32_t count) {
    float maximum = 0.0f;
    max_of_lanes(lanes, maximum);
    weights_A<selector_lanes> shift;
    shift.broadcast(maximum);
    // After the shift, the largest lane is 0, so its exponential is 1.
    lanes.subtract(lanes, shift);
    const int used = bounded_count(count, selector_lanes);
    for (int i = 0; i < used; ++i) {
        lanes[i] = exp_x87(lanes[i]);
    }
    float sum = 0.0f;
    sum_of_lanes(lanes, sum);
    // Example: nearest lane 0 and the others -FLT_MAX give 1 and 0 after exponentiation, sum 1,
    // result 1 for the winner.
    lanes.scale(lanes, approx_reciprocal(sum));
}

void two_way_softmax_lanes(weights_A<selector_lanes>& lanes) {
    std::int32_t best = 0;
    std::int32_t second = 0;
    best_two_lanes(lanes, best, second);
    // At most 1, since best holds the greater score; equal scores give shares of about 0.5 each.
    const float second_share = exp_x87(lanes[second] - lanes[best]);
    const float best_share = approx_reciprocal(1.0f + second_share);
    lanes.broadcast(inactive_lane);
    lanes[best] = best_share;
    lanes[second] = second_share * best_share;
}

}  // namespace ai
