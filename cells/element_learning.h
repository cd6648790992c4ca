#pragma once
// What the learning pass and the output selection do per output cell and per input element.

#include "network/input_element.h"
#include "network/output_cell.h"
#include "values/cell_value.h"

namespace ai {

// Learning pass of an output cell, after the association passes: its entries seeded from the delay
// lines (when last seeded elsewhere); then on every line, entry by entry, every active entry (a lane
// whose bits are not all zero) learns its operant-side and then its input-side classifier list with
// a copy of its vector, creating classifiers for the line's unclaimed window entries.
// REQUIRES: the containers exist.
void learn_output_element(output_cell& cell);

// Output selection of an input element: `reference` classed into its 8 classes (the winner and the
// classes in range), the class vector stored at the activation ring's cursor without advancing it,
// and broadcast into the lines.
void classify_with_reference(input_element& element, const cell_value& reference);

}  // namespace ai
