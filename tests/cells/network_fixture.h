#pragma once
// Test support: the network's four containers for the lifetime of a test, with the controller's
// sizes (3 input elements, 1 output cell, 1 operant element) unless the test asks for others, and
// short names for the cells in them.

#include <gtest/gtest.h>

#include <cstdint>

#include "network/cell_containers.h"

class network_fixture : public ::testing::Test {
protected:
    explicit network_fixture(std::int32_t inputs = 3, std::int32_t outputs = 1) {
        ai::static_cell_containers::create_containers();
        ai::static_cell_containers::resize_input_cells(inputs);
        ai::static_cell_containers::resize_output_cells(outputs);
        ai::static_cell_containers::init_operant_cell();
    }
    ~network_fixture() override { ai::static_cell_containers::destroy_containers(); }

    static ai::input_element& input(std::int32_t k) {
        return *ai::static_cell_containers::operant_inputs->element_at(k);
    }
    static ai::output_cell& output(std::int32_t k) {
        return *ai::static_cell_containers::operant_outputs->element_at(k);
    }
    static ai::operant_element& operant() { return *ai::static_cell_containers::operant_cells->element_at(0); }

    template <class Element>
    static auto& window_of(Element& element, std::int32_t line) {
        return *element.window_sums.element_at(line);
    }
};
