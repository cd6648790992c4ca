#pragma once
// Test and benchmark support: drives the network as the controller does, with scripted inputs. Every
// step writes the operant value and target and the inputs and runs the step pass; every fourth
// step a new action is due: the learning pass runs, the annealer chooses the output with the
// controller's dead-zone callback and the output is read back and recorded. Every step ends with
// the collections for the page and the step end.

#include <boost/bind/bind.hpp>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "cells/energy_trace.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "platform/random15.h"

class controller_drive {
public:
    static constexpr int steps_per_action = 4;
    static constexpr int input_values = 8;

    // A fresh network as the controller makes one when no file loads, with the generator seeded.
    explicit controller_drive(unsigned seed) : net(std::make_unique<ai::operant_network>()) {
        net->set_param(30, 0);
        net->set_param(6, 1);
        net->reset_cell_histories();
        net->set_input_count(3);
        net->set_output_count(1);
        net->init_operant_cell();
        platform::seed_random15(seed);
    }

    // The controller's energy callback: values inside the dead zone count as 0.
    float dead_zone(float value, int) { return value < -dead_zone_edge || value > dead_zone_edge ? value : 0.0f; }

    static bool decides(int n) { return n % steps_per_action == 0; }

    void step(int n) {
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
        if (new_action) {
            net->learn_step();
        }
        net->update_cells();
        if (new_action) {
            net->anneal_inputs(&trace, boost::bind(&controller_drive::dead_zone, this, boost::placeholders::_1,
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

    std::unique_ptr<ai::operant_network> net;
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
