#pragma once
// What the annealer needs of the network: the output cells it sets candidates into, their energy
// levels, the probe input, the network's energy and the final output selection. The network
// object serves it through an adapter; tests can stand in a network of their own.

#include <cstdint>

#include "network/energy_levels.h"

namespace ai {

struct energy_trace_record;

class annealing_network {
public:
    virtual ~annealing_network() = default;

    virtual std::int32_t output_count() = 0;
    // Output cell k's `output_prediction` and `annealed_value` := {v, 1}.
    virtual void set_output_input_value(std::int32_t k, float v) = 0;
    virtual float get_previous_output_value(std::int32_t k) = 0;
    virtual operant_input_energy_levels_struct& output_energy_levels(std::int32_t k) = 0;
    // Input element 0's `annealed_value` := {v, 1}; nothing without input elements.
    virtual void set_probe_input(float v) = 0;
    // Input element 0's `annealed_value` back to {mean of its `input_value`, 1}.
    virtual void end_probe_input() = 0;
    // One evaluation of the network's energy; `trace` (may be null) records every element's energy
    // and has its count cleared.
    virtual float network_energy(bool newest_only, energy_trace_record* trace) = 0;
    // The output selection that ends an annealer run.
    virtual void select_outputs() = 0;
};

}  // namespace ai
