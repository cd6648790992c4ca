#pragma once
// The energy trace record: what the energy evaluations of the annealer leave for the status page.
// Per evaluated element it keeps, for every probe number, the list of trace points that the energy
// kernel wrote (point 0 the element's own reference and energy, point k + 1 window item k), plus
// six state pairs that the network's state collection writes after each step. The controller's
// server object owns one record and hands it to every annealer run; the vectors grow only when too
// short and are reused from one evaluation to the next.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "values/cell_value.h"

namespace ai {

// One traced value: three pairs and one energy term.
struct energy_trace_point {
    cell_value a;
    cell_value b;
    cell_value c;
    float e = 0.0f;
};

using energy_trace_points = std::vector<energy_trace_point>;

// The pairs that the state collection writes into each operant element's record.
constexpr int energy_trace_state_pair_count = 6;

// The trace of one element, at its position among the evaluated elements (operant elements first,
// then input elements).
struct energy_trace_element {
    // Written by the network's state collection after each step, in its order; empty pairs until then.
    std::array<cell_value, energy_trace_state_pair_count> state_pairs{};
    // The probe of the evaluation that last wrote this record.
    std::int32_t probe = 0;
    // Indexed by probe number; each evaluation rewrites only its own probe's list.
    std::vector<energy_trace_points> point_lists;

    // The point list of `probe_number`, the lists before it grown empty where missing.
    // REQUIRES: probe_number >= 0.
    energy_trace_points& points_of(std::int32_t probe_number);
};

struct energy_trace_record {
    // The annealer's probe number: 1 to 8 during the probes, 0 for the final evaluation.
    std::int32_t probe = 0;
    // Element records written by the evaluation that runs now; each evaluation restarts it at 0.
    std::int32_t count = 0;
    std::vector<energy_trace_element> elements;

    // The record of the next element of this evaluation, grown where missing, marked with this
    // evaluation's probe; `count` counts it. REQUIRES: probe >= 0.
    energy_trace_element& next_element();
};

// Makes `points` hold at least `length` points, new ones empty pairs and energy 0.
void grow_trace_points(energy_trace_points& points, std::size_t length);

}  // namespace ai
