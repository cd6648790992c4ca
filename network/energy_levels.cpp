/*
 * Implements the energy-level records declared in the header. A level's value list is combined
 * with another level's element by element, only over the length both lists hold. The level list
 * supports a take-over of another record's segment chain, resets that keep the list length, a
 * nearest-key lookup and a lower-bound energy estimate that folds over every level.
 */
#include "network/energy_levels.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "values/numeric_helpers.h"

namespace ai {
namespace {

// The number of values that two levels both hold. A loaded file may pair levels of different
// lengths, so the walks stop at the shorter list instead of trusting the longer one.
std::int32_t common_length(const operant_input_energy_level_struct::value_list& a,
                           const operant_input_energy_level_struct::value_list& b) {
    return std::min(a.size(), b.size());
}

}  // namespace

void operant_input_energy_level_struct::reset() {
    key = 0.0f;
    value = 0.0f;
    values.clear();
}

void operant_input_energy_level_struct::clear_values() { values.clear(); }

void operant_input_energy_level_struct::resize_values(std::int32_t n) { values.resize(n); }

void operant_input_energy_level_struct::zero_values() {
    values.for_each_element([](type_array::NT_W<float>& element) { element.value = 0.0f; });
}

void operant_input_energy_level_struct::add_scaled(operant_input_energy_level_struct& other, float w) {
    const std::int32_t length = common_length(values, other.values);
    for (std::int32_t i = 0; i < length; ++i) {
        float& target = values.element_at(i)->value;
        target = target + other.values.element_at(i)->value * w;
    }
}

float operant_input_energy_level_struct::sum_abs_sum(operant_input_energy_level_struct& other) {
    const std::int32_t length = common_length(values, other.values);
    float sum = 0.0f;
    for (std::int32_t i = 0; i < length; ++i) {
        sum += std::fabs(values.element_at(i)->value + other.values.element_at(i)->value);
    }
    return sum;
}

void operant_input_energy_levels_struct::clear() { levels.clear(); }

void operant_input_energy_levels_struct::take_from(operant_input_energy_levels_struct& source) {
    // Taking from itself returns at once; otherwise clear() would give back the very levels about
    // to be taken.
    if (&source == this) {
        return;
    }
    clear();
    levels.segment_count = source.levels.segment_count;
    levels.first = source.levels.first;
    levels.last = source.levels.last;
    // The copied chain gets cached_index −1 instead of keeping the source's cached position.
    levels.cached_index = -1;
    source.levels.init();
    value_count = source.value_count;
    best_energy = source.best_energy;
    best_value = source.best_value;
    base_value = source.base_value;
}

void operant_input_energy_levels_struct::initialise() {
    clear();
    value_count = 0;
    best_energy = 0.0f;
    best_value = 0.0f;
    base_value = 0.0f;
}

void operant_input_energy_levels_struct::reset() {
    best_energy = 0.0f;
    best_value = 0.0f;
    base_value = 0.0f;
    levels.for_each_element([](operant_input_energy_level_struct& level) { level.reset(); });
}

operant_input_energy_level_struct* operant_input_energy_levels_struct::nearest_level(float x) {
    float best_distance = FLT_MAX;
    operant_input_energy_level_struct* nearest = nullptr;
    levels.for_each_element([&](operant_input_energy_level_struct& level) {
        const float distance = std::fabs(x - level.key);
        // Strict comparison keeps the earlier level on a tie: with keys 0 and 1 and x = 0.5 both
        // distances are 0.5, so the level with key 0 is returned.
        if (best_distance > distance) {
            best_distance = distance;
            nearest = &level;
        }
    });
    return nearest;
}

float operant_input_energy_levels_struct::estimate_energy(float a, float b) {
    // With levels the fold starts at FLT_MAX so the first level's energy always replaces it;
    // without levels the loop never runs and 0 is returned.
    float estimate = levels.size() == 0 ? 0.0f : FLT_MAX;
    levels.for_each_element([&](const operant_input_energy_level_struct& level) {
        float energy = base_value;
        // A level whose key equals b would divide by zero in the ratio below, so it contributes
        // plain base_value.
        if (level.key != b) {
            const float no_pull = 0.0f;
            // The pull is never positive: a level above the base energy cannot raise the estimate.
            const float pull = float_min(no_pull, level.value - base_value);
            const float ratio = (level.key - a) / (level.key - b);
            // The share falls linearly from 1 at key == a to 0 once |key − a| reaches |key − b|.
            // With base 1, level energy 0.4, key 0.5, b = 1: a = 0.5 gives 0.4, and a = 0.75 gives
            // ratio 0.5, share 0.5 and energy 0.7.
            const float share = float_max(no_pull, 1.0f - std::fabs(ratio));
            energy = base_value + share * pull;
        }
        estimate = float_min(estimate, energy);
    });
    return estimate;
}

// Strict greater-than, so equal keys compare false both ways and the function can serve as a
// sorting comparator.
bool energy_level_key_greater(const energy_level_entry& a, const energy_level_entry& b) {
    return a.key > b.key;
}

}  // namespace ai
