#pragma once
// Test support: the networks at the edges of what this program's file holds. Both have four input
// elements and four output cells (as many as the association array addresses) and one operant
// element, as the controller makes it, and 25 energy levels in each output cell, as many as the
// annealer's trials make. Learning gives a classifier list at most one classifier for each element
// it can target (one operant element, four input elements).
//   - the largest: every classifier list of the association array and of the output cells' entries
//     as long as learning makes it;
//   - the sparsest: every such list holding a single classifier, the most segment memory per byte
//     of file that a network can take.

namespace persistence_test {

// Fills the network's containers, which it empties first, with the largest network.
void fill_largest_network();

// Fills the network's containers, which it empties first, with the sparsest network.
void fill_sparsest_network();

}  // namespace persistence_test
