#pragma once
// The annealer's view of the network object: its output cells, their energy levels, the probe
// input (input element 0) and the network's energy. One evaluation of the energy:
//   1. every operant and input element's window entries start their energy sums from the step
//      sums;
//   2. every input element is classed against its reference value and its lines take the class
//      vector, without a history sample;
//   3. every output cell's energy step;
//   4. the association walk in energy mode folds into the energy sums;
//   5. the trace record's count restarts at 0;
//   6. the energy is the operant elements' energies plus the input elements' energies.

#include "network_object/annealing_network.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {

class annealed_network : public annealing_network {
public:
    explicit annealed_network(operant_network& network) : network_(network) {}

    std::int32_t output_count() override;
    void set_output_input_value(std::int32_t k, float v) override;
    float get_previous_output_value(std::int32_t k) override;
    operant_input_energy_levels_struct& output_energy_levels(std::int32_t k) override;
    void set_probe_input(float v) override;
    void end_probe_input() override;
    float network_energy(bool newest_only, energy_trace_record* trace) override;
    void select_outputs() override;

private:
    operant_network& network_;
};

}  // namespace ai
