#pragma once
// Test, benchmark and fuzzing support: drives a network as the controller drives it, with scripted
// inputs. Every step writes the operant value and target and the inputs and runs the step pass;
// every fourth step a new action is due: in learning mode the learning pass runs, then the update
// pass, the annealer chooses the output with the controller's dead-zone callback and the output is
// read back and recorded. In prediction mode the learning pass never runs. Every step ends with the
// collections for the page and the step end.

#include <boost/bind/bind.hpp>

#include <cmath>
#include <vector>

#include "cells/energy_trace.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

// The controller's two modes: learning runs the learning pass whenever a new action is due.
enum class drive_mode { learning, prediction };

class network_drive {
public:
    static constexpr int steps_per_action = 4;
    static constexpr int input_values = 8;

    explicit network_drive(ai::operant_network& network) : net(&network) {}

    // The controller's energy callback: values inside the dead zone count as 0.
    float dead_zone(float value, int) { return value < -dead_zone_edge || value > dead_zone_edge ? value : 0.0f; }

    static bool decides(int n) { return n % steps_per_action == 0; }

    void step(int n, drive_mode mode = drive_mode::learning) {
        float inputs[input_values] = {};
        for (int i = 0; i < 3; ++i) {
            inputs[i] = 0.5f + 0.4f * std::sin(0.3f * static_cast<float>(n) + static_cast<float>(i));
        }
        const float target = 0.5f + 0.5f * std::sin(0.2f * static_cast<float>(n));
        net->set_operant_value(ai::cell_value(action_value, 1.0f));
        net->set_operant_target(ai::cell_value(target, 1.0f), ai::cell_value(0.0f, 0.0f));
        ai::operant_network::write_inputs<input_values>(inputs);
        net->run_step();
        const bool new_action = decides(n);
        if (new_action && mode == drive_mode::learning) {
            net->learn_step();
        }
        net->update_cells();
        if (new_action) {
            net->anneal_inputs(&trace, boost::bind(&network_drive::dead_zone, this, boost::placeholders::_1,
                                                   boost::placeholders::_2));
            action_value = net->get_output_value(0);
            net->set_output_value(0, action_value);
            net->select_outputs();
        }
        collect();
        net->finish_step();
    }

    void collect() {
        net->collect_output_pairs(output_pairs, 3);
        net->collect_output_states(output_states);
        net->collect_operant_states(trace);
        net->collect_input_chart_points(input_points, 3);
        net->collect_output_energy_levels(energy_levels);
        net->collect_redraw_data(charts);
    }

    ai::operant_network* net;
    ai::energy_trace_record trace;
    float action_value = 0.0f;
    std::vector<ai::cell_value> output_pairs;
    std::vector<ai::output_state_record> output_states;
    std::vector<ai::input_chart_point> input_points;
    std::vector<std::vector<ai::energy_level_entry>> energy_levels;
    ai::CHART_DATA_STRUCT_A charts;

private:
    static constexpr float dead_zone_edge = 0.25f;
};
