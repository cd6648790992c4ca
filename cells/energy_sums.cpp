/*
 * Sums the per-element energies for the annealer. sum_energies walks one container, takes each
 * element's energy from operant_energy or input_energy, and passes it through record_energy. With
 * a trace request, each energy function takes the next element record before calling its kernel
 * and writes point 0 afterwards. next_element counts its calls, so the order in which the two sums
 * are called sets the order of the element records.
 */
#include "cells/energy_sums.h"

#include "cells/energy_kernels.h"
#include "network/cell_containers.h"
#include "network/network_settings.h"
#include "values/debug_trace.h"

namespace ai {
namespace {

// The values of insightful_net__energy_measure that select each input kernel.
constexpr int level_distance_measure = 0;
constexpr int bounded_distance_measure = 1;
constexpr int level_estimate_measure = 2;

// The element's record in the trace and its point list for the trace's probe.
energy_trace_points& next_trace_points(energy_trace_record& trace) {
    return trace.next_element().points_of(trace.probe);
}

// Point 0 of an element's trace. Kernels that trace leave the list at least that long; the others
// may leave it empty, so it is grown first.
void trace_element(energy_trace_points& points, const cell_value& reference, float energy) {
    // Measure 0 writes no points, so its list may still be empty here.
    grow_trace_points(points, 1);
    points[0].a = reference;
    points[0].b = reference;
    points[0].e = energy;
}

// What every element's energy goes through after its kernel, in this order.
void record_energy(const energy_request& request, float energy) {
    if (net_debug_output) {
        debug_trace("e: %.7g\t\t", static_cast<double>(energy));
    }
    if (request.candidate_level != nullptr) {
        // Appends one value per evaluated element, in evaluation order.
        request.candidate_level->values.emplace_back()->value = energy;
    }
}

float operant_energy(const energy_request& request, operant_element& element) {
    if (request.trace == nullptr) {
        return operant_energy_kernel(element.window_sums, element.target, element.value, nullptr);
    }
    energy_trace_points& points = next_trace_points(*request.trace);
    const float energy = operant_energy_kernel(element.window_sums, element.target, element.value, &points);
    // Point 0 is written after the kernel because it holds the resulting energy.
    trace_element(points, element.target, energy);
    return energy;
}

// Measure 0: the distance of the reference level from the levels nearest to the element's chain.
float level_distance_energy(const energy_request& request, input_element& element, const cell_value& reference) {
    // Without a reference level, measure 0 contributes 0; scratch_level is required only when a
    // reference level is set.
    if (request.reference_level == nullptr) {
        return 0.0f;
    }
    operant_input_energy_level_struct& scratch = *request.scratch_level;
    // The scratch record is shared across elements and evaluations, so it is resized to this
    // element's level value count and zeroed each time.
    scratch.resize_values(element.energy_levels.value_count);
    scratch.zero_values();
    energy_kernel_0(element.window_sums, reference, element.energy_levels, scratch);
    return request.reference_level->sum_abs_sum(scratch);
}

float input_energy_by_measure(const energy_request& request, input_element& element, energy_trace_points* points) {
    const cell_value reference = element.reference_value();
    switch (insightful_net__energy_measure) {
        case level_distance_measure:
            return level_distance_energy(request, element, reference);
        case bounded_distance_measure:
            // The trial is the element's operant value, the scale is the empty-value setting's
            // mean, and the base is the element's level base value.
            return energy_kernel_1(element.window_sums, reference, element.operant_value,
                                   insightful_net__empty_value.mean(), element.energy_levels.base_value, points);
        case level_estimate_measure:
            return energy_kernel_2(element.window_sums, reference, element.energy_levels, points);
        // An unknown measure contributes 0, yet record_energy still records it.
        default:
            return 0.0f;
    }
}

float input_energy(const energy_request& request, input_element& element) {
    if (request.trace == nullptr) {
        return input_energy_by_measure(request, element, nullptr);
    }
    energy_trace_points& points = next_trace_points(*request.trace);
    const float energy = input_energy_by_measure(request, element, &points);
    // Point 0 holds the input value, whereas the kernel's chain started from reference_value().
    trace_element(points, element.input_value, energy);
    return energy;
}

template <class ElementList, class EnergyOf>
float sum_energies(const energy_request& request, ElementList& elements, EnergyOf energy_of) {
    float total = 0.0f;
    elements.for_each_element([&](auto& element) {
        const float energy = energy_of(request, element);
        record_energy(request, energy);
        total = total + energy;
    });
    return total;
}

}  // namespace

float energy_sum_operant_cells(const energy_request& request) {
    return sum_energies(request, *static_cell_containers::operant_cells, operant_energy);
}

float energy_sum_operant_inputs(const energy_request& request) {
    return sum_energies(request, *static_cell_containers::operant_inputs, input_energy);
}

}  // namespace ai
