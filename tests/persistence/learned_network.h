#pragma once
// Test support: a network filled by hand as if it had learned: three input elements, one output
// cell and one operant element with distinct values everywhere, classifiers with targets in the
// association array and in the output cell's entries, energy levels with value lists, a classifier
// list and a value list longer than one segment, and used ring cursors.

#include <cstdint>

#include "network/cell_containers.h"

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

// Fresh containers holding the learned network. REQUIRES: the containers do not exist.
void build_learned_network();

// The splitter [0][0][0][0][1] of the association array, which holds the long classifier list.
ai::association_array_splitter& busy_splitter();

}  // namespace persistence_test
