#pragma once
// Output class selection: a classifier turns one value into a vector of class activations. The
// class whose centre lies nearest the reference value wins; under the winner-selection types every
// class whose centre lies between the threshold x and the reference, on the reference's side of
// zero, is switched on as well. The result is 1.0 per active class and 0.0 elsewhere.
//
// `Classes` is a classifier's centre part: `class_centres` (pairs whose mean is the centre) and the
// stored `class_count`. Every class count that comes from a caller or a record is bounded by the
// centres and lanes it addresses before use. Nothing allocates; all arithmetic is single precision.

#include <cfloat>
#include <cmath>
#include <cstdint>

#include "network/network_settings.h"
#include "network/network_structure.h"
#include "network/weights.h"
#include "values/cell_value.h"
#include "values/numeric_helpers.h"

namespace ai {

// The score of every class but the nearest one.
constexpr float rejected_class_score = -FLT_MAX;
// The distance the nearest-class search starts from: any finite distance beats it.
constexpr float no_distance_yet = FLT_MAX;
// A threshold at or above this switches on no class by range, only the winner.
constexpr float range_disabled_threshold = FLT_MAX;
constexpr float active_lane = 1.0f;
constexpr float inactive_lane = 0.0f;
// Lanes of the general selector.
constexpr int selector_lanes = 8;

// How `select_output_classes` turns scores into activations.
enum class selection_type : std::int32_t {
    softmax = 0,
    winner = 1,
    winner_in_range = -1,
    two_way_softmax = 2,
};

// `count` limited to 0 .. extent.
constexpr int bounded_count(std::int32_t count, int extent) {
    return count < 0 ? 0 : (count > extent ? extent : count);
}

// Scores the classes against the reference: 0.0 for the nearest class (strictly nearer wins, so
// the lower index wins a tie), -FLT_MAX for every other class below `count`, 0.0 for the lanes from
// `count` on. Without a finite distance (count 0, or an infinite or NaN reference or centres) no
// class scores 0.0.
template <int Lanes, class Classes>
void nearest_class_mask(const Classes& classes, std::int32_t count, const cell_value& reference,
                        weights_A<Lanes>& lanes) {
    const int used = bounded_count(count, Classes::class_count_n < Lanes ? Classes::class_count_n : Lanes);
    const float reference_value = reference.mean();
    float best = no_distance_yet;
    int winner = static_cast<int>(insightful_net__no_class_index);
    for (int i = 0; i < used; ++i) {
        const float distance = std::fabs(reference_value - classes.class_centres[i].mean());
        if (best > distance) {
            best = distance;
            winner = i;
        }
    }
    lanes.broadcast(rejected_class_score);
    if (winner >= 0) {
        lanes[winner] = inactive_lane;
    }
    for (int i = used; i < Lanes; ++i) {
        lanes[i] = inactive_lane;
    }
}

// The greatest of values[0 .. count - 1] (the first of equal maxima), its index into *index when
// given. `count` is bounded to 1 .. Lanes.
template <int Lanes>
float max_lane(const weights_A<Lanes>& values, std::int32_t count, std::int32_t* index = nullptr) {
    const int used = bounded_count(count, Lanes);
    float result = values[0];
    std::int32_t best = 0;
    for (int i = 1; i < used; ++i) {
        if (values[i] > result) {
            best = i;
        }
        result = float_max(values[i], result);
    }
    if (index != nullptr) {
        *index = best;
    }
    return result;
}

// The index of the greatest and of the second-greatest of 8 lanes; an earlier lane keeps its place
// on a tie.
void best_two_lanes(const weights_A<selector_lanes>& values, std::int32_t& best, std::int32_t& second);

// Maximum and sum of 8 lanes: lane j with lane j + 4, then (h0 with h1) with (h2 with h3).
void max_of_lanes(const weights_A<selector_lanes>& values, float& result);
void sum_of_lanes(const weights_A<selector_lanes>& values, float& result);

// Switches on every class below `count` whose centre lies between x and the reference value on
// the reference's side of zero; nothing when x is at or above FLT_MAX or the reference is NaN.
template <int Lanes, class Classes>
void activate_range(const Classes& classes, std::int32_t count, const cell_value& reference, weights_A<Lanes>& lanes,
                    float x) {
    if (!(x < range_disabled_threshold)) {
        return;
    }
    const int used = bounded_count(count, Classes::class_count_n < Lanes ? Classes::class_count_n : Lanes);
    const float reference_value = reference.mean();
    // -0.0 - x keeps a zero threshold's negative bound at -0.0, which compares equal to 0.0.
    const float negative_bound = negative_zero - x;
    for (int i = 0; i < used; ++i) {
        const float centre = classes.class_centres[i].mean();
        const bool in_range = reference_value >= 0.0f ? x <= centre && centre <= reference_value
                                                      : reference_value <= centre && centre <= negative_bound;
        if (in_range) {
            lanes[i] = active_lane;
        }
    }
}

// The winner-selection step shared by both selectors: every lane 0, the range rule, the winner 1.
template <int Lanes, class Classes>
void mark_winner_and_range(const Classes& classes, std::int32_t count, const cell_value& reference,
                           weights_A<Lanes>& lanes, float x, std::int32_t winner) {
    lanes.broadcast(inactive_lane);
    activate_range(classes, count, reference, lanes, x);
    lanes[winner] = active_lane;
}

// The score callback of every selection in the system: `nearest_class_mask` with the classifier's
// stored class count.
struct nearest_class_scores {
    template <class Classes>
    void operator()(const Classes& classes, const cell_value& reference, weights_A<selector_lanes>& scores) const {
        nearest_class_mask(classes, classes.class_count, reference, scores);
    }
};

// Softmax over the scores: every lane less the maximum, lanes below `count` exponentiated, every
// lane times the approximate reciprocal of the sum of all 8 lanes.
void softmax_lanes(weights_A<selector_lanes>& lanes, std::int32_t count);
// Two-way softmax of the two best lanes; every other lane 0.
void two_way_softmax_lanes(weights_A<selector_lanes>& lanes);

// The general selector over up to 8 classes: nothing at all when `count` is 0 or less; otherwise
// the scores from `score`, turned into activations by `type` (other types keep the scores).
template <class Classes, class ScoreFunction>
void select_output_classes(const Classes& classes, ScoreFunction score, std::int32_t count, const cell_value& reference,
                           weights_A<selector_lanes>& class_vector, selection_type type, float x) {
    if (bounded_count(count, selector_lanes) == 0) {
        return;
    }
    score(classes, reference, class_vector);
    switch (type) {
        case selection_type::winner_in_range:
        case selection_type::winner: {
            std::int32_t winner = 0;
            max_lane(class_vector, selector_lanes, &winner);
            mark_winner_and_range(classes, count, reference, class_vector, x, winner);
            break;
        }
        case selection_type::softmax:
            softmax_lanes(class_vector, count);
            break;
        case selection_type::two_way_softmax:
            two_way_softmax_lanes(class_vector);
            break;
    }
}

// The 4-lane selector of the output cells: nearest class by the classifier's stored count, then
// the winner and the classes in range below `count`.
template <class Classes>
void activate_classes_in_range(const cell_value& reference, const Classes& classes, std::int32_t count,
                               weights_A<structure::output_class_count>& class_vector, float x) {
    nearest_class_mask(classes, classes.class_count, reference, class_vector);
    std::int32_t winner = 0;
    max_lane(class_vector, structure::output_class_count, &winner);
    mark_winner_and_range(classes, count, reference, class_vector, x, winner);
}

}  // namespace ai
