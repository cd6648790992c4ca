#pragma once
// The association lines of the echo-line objects in the step, learning and energy passes. An
// output cell's entries carry the 4-class classifiers through which its delayed activations
// predict operant and input window entries; an input element's entries carry none, so on the input
// side only the seeding has an effect.

#include "network/echo_lines.h"
#include "network/input_element.h"
#include "network/output_cell.h"

namespace ai {

// Update pass: the entries seeded from the output line (when last seeded elsewhere); then on every
// line entries 1 to 3 fold their classifiers into their targets' step sums.
void propagate_lines(output_echo_lines& echo_lines);

// Update pass of an output cell: `propagate_lines` on its echo lines.
void propagate_output_element(output_cell& cell);

// Update pass of an input element: its entries seeded from the output line.
void propagate_input_element(input_element& element);

// Learning pass of an input element: its entries seeded from the delay lines. The association
// learning seeds them first (`echoline_lists_seed`), the element learning asks again
// (`prepare_input_element_learning`), which then finds nothing to do.
void echoline_lists_seed(input_echo_lines& echo_lines);
void prepare_input_element_learning(input_element& element);

// Learning pass of an output cell, before the association array's learning pass: the entries seeded
// from the delay lines; then on every line every entry folds its classifiers into their targets'
// learning sums and statistics, after which the two lists of every active entry give the line's
// unclaimed window entries their neutral statistic.
// REQUIRES: the containers exist.
void echoline_assoc_pass(output_echo_lines& echo_lines);

// Energy pass of an output cell: on every line the entries of the energy dispatch fold into their
// targets' energy sums.
void energy_lines_pass(output_echo_lines& echo_lines);

}  // namespace ai
