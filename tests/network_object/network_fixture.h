#pragma once
// Test support: a network object sized as the controller sizes a fresh one (3 input elements,
// 1 output cell, 1 operant element), with short names for its cells.

#include <gtest/gtest.h>

#include <cstdint>

#include "network_object/operant_quorin1_with_echolines_ct.h"

class network_object_fixture : public testing::Test {
protected:
    network_object_fixture() {
        net.set_input_count(3);
        net.set_output_count(1);
        net.init_operant_cell();
    }

    static ai::input_element& input(std::int32_t i) { return *ai::operant_network::operant_inputs->element_at(i); }
    static ai::output_cell& output(std::int32_t i) { return *ai::operant_network::operant_outputs->element_at(i); }
    static ai::operant_element& operant() { return *ai::operant_network::operant_cells->element_at(0); }

    ai::operant_network net;
};
