#pragma once
// The energy of one element, from its four window entries. Every kernel first chains the entries'
// energy sums (group 3's prediction) onto a start value, writing each chained value into the entry's
// energy chain (group 4's prediction), and then adds one term per entry with the weights 1, 2, 4, 8
// (each the previous times `insightful_net__energy_factor`). The operant element has one kernel, the
// input element three, chosen by `insightful_net__energy_measure`.
//
// Each kernel takes an optional trace point list (null: no trace). With one, point k + 1 receives
// window entry k's chained value, energy sum, the energy sum's mean minus the step sum's mean, and its
// term; the list grows to at least one point more than the element has window entries, and point 0 is
// left to the caller. Nothing here allocates except that growth. No division is guarded: a zero
// weight gives an infinite or NaN term, which is returned like any other.

#include "cells/energy_trace.h"
#include "network/element_history.h"
#include "network/energy_levels.h"
#include "values/cell_value.h"

namespace ai {

// Target T, value V: the sum of |mean(half(previous chained value + chained value) - V)|, where the
// chain starts at T and half() halves mean and weight by `insightful_net__mean_weight_factor`.
// With empty energy sums every term is |mean(T) - mean(V)| and the result 15 times that.
float operant_energy_kernel(window_entry_list<13>& windows, const cell_value& target, const cell_value& value,
                            energy_trace_points* trace);

// Measure 1: terms from the distance of each chained value (chain from `reference`) to `trial`,
// relative to `scale` and capped, times `base`; every term is 0 apart from base / 2 when `scale` is 0.
float energy_kernel_1(window_entry_list<1>& windows, const cell_value& reference, const cell_value& trial,
                      float scale, float base, energy_trace_points* trace);

// Measure 2: terms from the levels' energy estimate at each chained mean (chain from `reference`),
// each the average of two neighbouring estimates; 0 when the record holds no levels.
float energy_kernel_2(window_entry_list<1>& windows, const cell_value& reference,
                      operant_input_energy_levels_struct& levels, energy_trace_points* trace);

// Measure 0: adds to `scratch`'s values, for each window entry k, 2^k times the values of the level
// nearest to the entry's chained mean (chain from `reference`). Makes no trace points.
void energy_kernel_0(window_entry_list<1>& windows, const cell_value& reference,
                     operant_input_energy_levels_struct& levels, operant_input_energy_level_struct& scratch);

}  // namespace ai
