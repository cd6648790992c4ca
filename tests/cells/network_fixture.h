#pragma once
// Test support: the network's four containers made for one test and released after it, with the
// controller's sizes by default (3 input elements, 1 output cell, 1 operant element), and the
// small accessors the cell tests use to reach window entries and to give classifiers a target.

#include <gtest/gtest.h>

#include <cstdint>

#include "network/cell_containers.h"

class network_fixture : public testing::Test {
protected:
    using containers = ai::static_cell_containers;

    void SetUp() override { make_network(3, 1); }
    void TearDown() override { containers::destroy_containers(); }

    static void make_network(std::int32_t inputs, std::int32_t outputs) {
        containers::create_containers();
        containers::resize_input_cells(inputs);
        containers::resize_output_cells(outputs);
        containers::init_operant_cell();
    }

    static ai::input_element& input(std::int32_t i) { return *containers::operant_inputs->element_at(i); }
    static ai::output_cell& output(std::int32_t i) { return *containers::operant_outputs->element_at(i); }
    static ai::operant_element& operant() { return *containers::operant_cells->element_at(0); }

    static ai::input_window_entry& input_entry(std::int32_t element, std::int32_t line) {
        return *input(element).window_sums.element_at(line);
    }
    static ai::operant_window_entry& operant_entry(std::int32_t line) {
        return *operant().window_sums.element_at(line);
    }

    // Appends a fresh classifier that targets `target`.
    template <class List, class Target>
    static auto& add_classifier(List& list, Target& target) {
        auto* classifier = list.emplace_back();
        classifier->target_entry = &target;
        return *classifier;
    }
};
