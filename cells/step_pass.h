#pragma once
// What the step pass computes for each element, and the output selection's classification of an
// output cell. Per input element: its input value classed into 8 classes, the activation history
// advanced, and the change of its input value pushed into its value history. Per output cell: its
// effective value classed into 4 classes and the activation history advanced. Per operant element:
// the change of its target pushed into its value history.

#include "network/input_element.h"
#include "network/operant_element.h"
#include "network/output_cell.h"
#include "values/cell_value.h"

namespace ai {

// out := first − second (the value subtraction: an unset first gives the second negated, an unset
// second the first unchanged).
void store_cell_difference(const cell_value& first, const cell_value& second, cell_value& out);

void classify_input_element(input_element& element);

void classify_output_cell(output_cell& cell);

void push_operant_difference(operant_element& element);

// The output selection for one cell: classed against `reference`, the class vector stored into
// the activation ring at its cursor without advancing it, and broadcast into the lines.
void classify_output_with_reference(output_cell& cell, const cell_value& reference);

}  // namespace ai
