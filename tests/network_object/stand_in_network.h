#pragma once
// Test support: a network for the annealer whose energy is a plain function of the output values,
// so that a test knows every evaluation the annealer asks for and what it sees.

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "cells/energy_trace.h"
#include "network_object/annealing_network.h"

class stand_in_network : public ai::annealing_network {
public:
    // One output's state; levels lives on the heap behind a unique_ptr, so references returned by
    // output_energy_levels keep pointing at it if the vector moves its elements.
    struct output {
        float value = 0.0f;
        float previous = 0.0f;
        std::unique_ptr<ai::operant_input_energy_levels_struct> levels =
            std::make_unique<ai::operant_input_energy_levels_struct>();
    };

    // An evaluation as the annealer asked for it.
    struct evaluation {
        bool newest_only;
        bool traced;
        std::int32_t probe;
    };

    // The count must be zero or more, since it is converted to std::size_t unchecked.
    stand_in_network(std::int32_t outputs, std::function<float(const std::vector<output>&)> energy)
        : outputs_(static_cast<std::size_t>(outputs)), energy_(std::move(energy)) {}
    ~stand_in_network() override {
        for (output& cell : outputs_) {
            cell.levels->clear();
        }
    }

    std::int32_t output_count() override { return static_cast<std::int32_t>(outputs_.size()); }
    // k is not range-checked here or in the two accessors below; callers keep 0 <= k <
    // output_count().
    void set_output_input_value(std::int32_t k, float v) override { outputs_[static_cast<std::size_t>(k)].value = v; }
    float get_previous_output_value(std::int32_t k) override { return outputs_[static_cast<std::size_t>(k)].previous; }
    ai::operant_input_energy_levels_struct& output_energy_levels(std::int32_t k) override {
        return *outputs_[static_cast<std::size_t>(k)].levels;
    }
    void set_probe_input(float v) override { probe_inputs.push_back(v); }
    void end_probe_input() override { ++probe_ends; }
    float network_energy(bool newest_only, ai::energy_trace_record* trace) override {
        // The trace's probe is read only when a trace is given; without one the log shows -1.
        evaluations.push_back({newest_only, trace != nullptr, trace != nullptr ? trace->probe : -1});
        if (trace != nullptr) {
            // Only the count is reset, so the annealer sees an empty trace.
            trace->count = 0;
        }
        // The energy sees the values written by set_output_input_value and any previous values a
        // test put in through outputs().
        return energy_(outputs_);
    }
    void select_outputs() override { ++selections; }

    std::vector<output>& outputs() { return outputs_; }

    std::vector<evaluation> evaluations;
    std::vector<float> probe_inputs;
    int probe_ends = 0;
    int selections = 0;

private:
    std::vector<output> outputs_;
    std::function<float(const std::vector<output>&)> energy_;
};
