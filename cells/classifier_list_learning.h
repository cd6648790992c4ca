#pragma once
// Learning the classifiers of one list (the 4-class lists of the output-side association entries,
// the 32-class lists of the association array). A list's classifiers all target window entries of
// one line index i: entry i of an operant element (an entry's or splitter's first list) or of an input
// element (its second list). Learning a list over line i:
//   1. every element's entry i is unmarked;
//   2. every classifier learns from its target with the weights, and marks it (one without a
//      target learns nothing);
//   3. for every element whose entry i is unmarked and holds a value, a classifier is created for it
//      (under the network lock) and learns at once with the same weights.
// Afterwards every entry i with a value is the target of a classifier of the list.
// REQUIRES (every function): the container of the elements that the list targets exists.

#include <cstdint>

#include "network/output_classifier.h"
#include "network/weights.h"

namespace ai {

void learn_operant_classifiers(operant_side_output_classifiers& list, const weights_A<4>& weights, std::int32_t line);
void learn_input_classifiers(input_side_output_classifiers& list, const weights_A<4>& weights, std::int32_t line);
void learn_operant_classifiers(operant_side_array_classifiers& list, const weights_A<32>& weights, std::int32_t line);
void learn_input_classifiers(input_side_array_classifiers& list, const weights_A<32>& weights, std::int32_t line);

}  // namespace ai
