#pragma once
// The energy-level records. Every input element and output cell carries an
// `ai::operant_input_energy_levels_struct` (field `energy_levels`): a list of energy levels, each
// a position on the value axis (`key`) with its energy (`value`) and a list of floats that the
// energy kernels accumulate, plus the best energy the annealer found and the element's base
// energy. The annealer and the energy computations fill them; the display reads them sorted by
// key. A record that owns lists is never copied: a copy would share their segments.

#include <cstdint>

#include "memory/segmented_linked_list_customsize.h"
#include "values/type_array.h"

namespace ai {

// One energy level.
struct operant_input_energy_level_struct {
    using value_list = linked_list::segmented_linked_list_customsize<type_array::NT_W<float>>;

    float key = 0.0f;
    float value = 0.0f;
    value_list values;

    // Key and energy 0, no values.
    operant_input_energy_level_struct() = default;
    operant_input_energy_level_struct(const operant_input_energy_level_struct&) = delete;
    operant_input_energy_level_struct& operator=(const operant_input_energy_level_struct&) = delete;

    // Key and energy 0, no values; the value segments are given back.
    void reset();
    // No values; the value segments are given back.
    void clear_values();
    // Exactly n values, new ones 0; nothing is given back.
    void resize_values(std::int32_t n);
    // Every value := 0.
    void zero_values();
    // this[i] += other[i] * w for every i that both lists hold; nothing when `other` has no values.
    void add_scaled(operant_input_energy_level_struct& other, float w);
    // The sum of |this[i] + other[i]| over every i that both lists hold; 0 when `other` has none.
    float sum_abs_sum(operant_input_energy_level_struct& other);

    // Clean-up when a level is popped from its list.
    void clean_up() { clear_values(); }
};

// The energy levels of one input element or output cell.
struct operant_input_energy_levels_struct {
    using level_list = linked_list::segmented_linked_list_customsize<operant_input_energy_level_struct>;

    level_list levels;
    // The number of floats the energy kernels size a level's `values` to.
    std::int32_t value_count = 0;
    // The lowest energy the annealer found for the element's value, and that value.
    float best_energy = 0.0f;
    float best_value = 0.0f;
    // The element's base energy.
    float base_value = 0.0f;

    // No levels; every number 0.
    operant_input_energy_levels_struct() = default;
    operant_input_energy_levels_struct(const operant_input_energy_levels_struct&) = delete;
    operant_input_energy_levels_struct& operator=(const operant_input_energy_levels_struct&) = delete;

    // No levels; every level's values and every segment given back.
    void clear();
    // As the constructor leaves the record: no levels, every number 0. The levels it still held are
    // given back first.
    void initialise();
    // Takes over `source`'s levels and numbers, giving back the levels this record held; `source`
    // is left with no levels, so that exactly one record owns the moved segments.
    void take_from(operant_input_energy_levels_struct& source);
    // Best energy, best value and base value 0; the same number of levels, each reset to key 0,
    // energy 0 and no values.
    void reset();
    // The level whose key is nearest to x (the first of equal distances), or null without levels.
    operant_input_energy_level_struct* nearest_level(float x);
    // The energy estimated at a for the step from b: the lowest over the levels of the base value
    // pulled down towards the energy of a level whose key lies near a; 0 without levels.
    float estimate_energy(float a, float b);

    // Clean-up when a record is popped from a list of records.
    void clean_up() { clear(); }
};

// A level copied for display: its key and energy.
struct energy_level_entry {
    float key;
    float value;
};

// Display order of copied levels: true when a's key is greater than b's (largest key first).
bool energy_level_key_greater(const energy_level_entry& a, const energy_level_entry& b);

}  // namespace ai
