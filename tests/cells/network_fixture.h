#pragma once
// Test support: the network's four containers for the lifetime of a test, with the controller's
// sizes (3 input elements, 1 output cell, 1 operant element) unless the test asks for others, short
// names for the cells in them, and a helper that gives classifiers a target.

#include <gtest/gtest.h>

#include <cstdint>

#include "network/cell_containers.h"

class network_fixture : public testing::Test {
protected:
    using containers = ai::static_cell_containers;

    explicit network_fixture(std::int32_t inputs = 3, std::int32_t outputs = 1) { make_network(inputs, outputs); }
    ~network_fixture() override { containers::destroy_containers(); }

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
    template <class Element>
    static auto& window_of(Element& element, std::int32_t line) {
        return *element.window_sums.element_at(line);
    }

    // Appends a fresh classifier that targets `target`.
    template <class List, class Target>
    static auto& add_classifier(List& list, Target& target) {
        auto* classifier = list.emplace_back();
        classifier->target_entry = &target;
        return *classifier;
    }
};
