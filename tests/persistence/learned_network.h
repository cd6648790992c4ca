#pragma once
// Test support: a network filled by hand as if it had learned: three input elements, one output
// cell and one operant element with distinct values everywhere, classifiers with targets in the
// association array and in the output cell's entries, energy levels with value lists, a classifier
// list and a value list longer than one segment, and used ring cursors.

#include <cstdint>

#include <gtest/gtest.h>

#include "network/cell_containers.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"

namespace persistence_test {

using containers = ai::static_cell_containers;

// Classifiers placed in one splitter of the association array: more than one segment's worth.
inline std::int32_t long_classifier_list_length() {
    return ai::operant_side_array_classifiers::capacity + 3;
}

// Values in one energy level: more than one segment's worth.
inline std::int32_t long_value_list_length() {
    return ai::operant_input_energy_level_struct::value_list::capacity + 5;
}

// Fills the network's empty containers with the learned network.
void fill_learned_network();

// The splitter [0][0][0][0][1] of the association array, which holds the long classifier list.
ai::association_array_splitter& busy_splitter();

// A network object holding the learned network, with this folder's network file installed.
class learned_network_test : public testing::Test {
protected:
    learned_network_test() {
        persistence::install_network_file_bodies();
        fill_learned_network();
    }

    ai::operant_network net;
};

}  // namespace persistence_test
