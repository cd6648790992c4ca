/*
 * Computes element energies from the window entries. Each kernel first chains the energy sums onto
 * a start value. sum_window_terms then walks the list again in the same order, weighting each term
 * geometrically and optionally writing trace points. The term lambdas read the chain just written,
 * so chaining must come before summing. energy_kernel_0 instead accumulates the nearest levels
 * into a scratch record and returns nothing.
 */
#include "cells/energy_kernels.h"

#include <cmath>
#include <cstddef>

#include "network/network_settings.h"
#include "values/debug_trace.h"

namespace ai {
namespace {

// The window entry's accumulators that the energy reads.
template <class Entry>
const cell_value& step_sum(const Entry& entry) {
    // Read only for the trace's third pair.
    return entry.value_groups.group2.prediction;
}
template <class Entry>
const cell_value& energy_sum(const Entry& entry) {
    return entry.value_groups.group3.prediction;
}
template <class Entry>
cell_value& energy_chain(Entry& entry) {
    return entry.value_groups.group4.prediction;
}

// Each entry's chained value: the start's mean plus the means of the energy sums up to the entry,
// carried by the start's weight plus theirs. No weight is tested.
template <class Windows>
void chain_energy_sums(Windows& windows, const cell_value& start) {
    // Entry k's chained value pools the start value with the energy sums of entries 0 through k.
    cell_value chained = start;
    windows.for_each_element([&](auto& entry) {
        chained = cell_value::add_pooled(chained, energy_sum(entry));
        energy_chain(entry) = chained;
    });
}

template <class Entry>
void trace_window_entry(energy_trace_points& points, std::size_t entry_number, Entry& entry, float term) {
    // Point 0 belongs to the caller, so entry k writes point k + 1 and the list must reach k + 2
    // points.
    grow_trace_points(points, entry_number + 2);
    energy_trace_point& point = points[entry_number + 1];
    point.a = energy_chain(entry);
    point.b = energy_sum(entry);
    // The third pair carries the difference of the two means with unit weight.
    point.c = cell_value(energy_sum(entry).mean() - step_sum(entry).mean(), unit_weight);
    point.e = term;
}

// The weighted sum of the entries' terms, in list order; `term_of(entry)` gives entry k's term.
template <class Windows, class TermOf>
float sum_window_terms(Windows& windows, energy_trace_points* trace, TermOf term_of) {
    float energy = 0.0f;
    float factor = 1.0f;
    std::size_t entry_number = 0;
    windows.for_each_element([&](auto& entry) {
        const float term = term_of(entry);
        energy = energy + factor * term;
        // The factor is raised after use, so entry 0 always has weight 1. With a factor of 2 and
        // terms t0 to t3, the result is t0 + 2 t1 + 4 t2 + 8 t3.
        factor = factor * insightful_net__energy_factor;
        if (trace != nullptr) {
            trace_window_entry(*trace, entry_number, entry, term);
        }
        ++entry_number;
    });
    return energy;
}

// Mean and weight both scaled by the mean-weight factor: half the value at the setting in use.
cell_value halved(const cell_value& x) { return x.scale_mean_and_weight(insightful_net__mean_weight_factor); }

// The two neighbouring estimates averaged by the mean-weight factor.
float averaged(float previous, float current) { return (current + previous) * insightful_net__mean_weight_factor; }

}  // namespace

float operant_energy_kernel(window_entry_list<13>& windows, const cell_value& target, const cell_value& value,
                            energy_trace_points* trace) {
    chain_energy_sums(windows, target);
    // The chain starts at the target, so entry 0's midpoint averages the target with entry 0's
    // chained value.
    cell_value previous = target;
    return sum_window_terms(windows, trace, [&](auto& entry) {
        const cell_value midpoint = halved(cell_value::add(previous, energy_chain(entry)));
        previous = energy_chain(entry);
        // Each term is the absolute difference between the midpoint's mean and the value's mean.
        return std::fabs(cell_value::subtract(midpoint, value).mean());
    });
}

float energy_kernel_1(window_entry_list<1>& windows, const cell_value& reference, const cell_value& trial,
                      float scale, float base, energy_trace_points* trace) {
    chain_energy_sums(windows, reference);
    // The energy factor setting doubles as the ratio cap.
    const float ratio_cap = insightful_net__energy_factor;
    // Seeded with base, so entry 0's term averages base with its own capped estimate.
    float previous = base;
    return sum_window_terms(windows, trace, [&](auto& entry) {
        float current = 0.0f;
        // A zero scale skips the division and leaves current at 0, so only the first term, which
        // averages base with 0, is nonzero.
        if (scale != 0.0f) {
            const float ratio = std::fabs(cell_value::subtract(energy_chain(entry), trial).mean() / scale);
            // A NaN ratio fails the test and takes the cap.
            current = ratio <= ratio_cap ? base * ratio : base * ratio_cap;
        }
        const float term = averaged(previous, current);
        previous = current;
        return term;
    });
}

float energy_kernel_2(window_entry_list<1>& windows, const cell_value& reference,
                      operant_input_energy_levels_struct& levels, energy_trace_points* trace) {
    chain_energy_sums(windows, reference);
    const float reference_mean = reference.mean();
    // The estimate at the reference mean itself seeds the average for entry 0.
    float previous = levels.estimate_energy(reference_mean, reference_mean);
    return sum_window_terms(windows, trace, [&](auto& entry) {
        const float current = levels.estimate_energy(energy_chain(entry).mean(), reference_mean);
        const float term = averaged(previous, current);
        previous = current;
        return term;
    });
}

void energy_kernel_0(window_entry_list<1>& windows, const cell_value& reference,
                     operant_input_energy_levels_struct& levels, operant_input_energy_level_struct& scratch) {
    chain_energy_sums(windows, reference);
    // Grows by the energy factor after each entry, as in sum_window_terms.
    float factor = 1.0f;
    windows.for_each_element([&](auto& entry) {
        const float chained_mean = energy_chain(entry).mean();
        if (net_debug_output) {
            debug_trace("v: %.7g\t", static_cast<double>(chained_mean));
        }
        operant_input_energy_level_struct* nearest = levels.nearest_level(chained_mean);
        // Without a nearest level nothing is added for this entry, but the factor still advances.
        if (nearest != nullptr) {
            scratch.add_scaled(*nearest, factor);
        }
        factor = factor * insightful_net__energy_factor;
    });
}

}  // namespace ai
