#pragma once
// `ai::output_classifier`: an association classifier. It holds a value and a second ("dual")
// value per class, the share of the dual value per class, and the window entry it folds into.
// Four-class classifiers stand in the two lists of every output-side association entry
// (pipelines 5 and 6), 32-class ones in the two lists of every splitter of the association array
// (pipelines 11 and 12). Classifiers of pipelines 5 and 11 fold into window entries of operant
// elements, those of 6 and 12 into window entries of input elements.
//
// Three forms as every classifier: the inner form holds the fields, `output_classifier__PW`
// wraps it, the complete `output_classifier<coordinate, 1>` is what the lists hold.

#include <cstdint>
#include <type_traits>

#include "memory/segmented_linked_list_customsize.h"
#include "network/network_structure.h"
#include "network/som_classifier.h"
#include "network/weights.h"
#include "values/cell_value.h"
#include "values/type_array.h"

namespace ai {

// The window entry type that the classifiers of a pipeline fold into.
template <int Pipeline>
using classifier_target_entry =
    pipelines::elem_with_index_pct<std::conditional_t<Pipeline == 5 || Pipeline == 11,
                                                      structure::cs_13_10, structure::cs_1_10>,
                                   1>;

template <class Coordinate, int Complete = 1>
struct output_classifier;

template <class Coordinate>
struct output_classifier<Coordinate, 0> {
    static constexpr int class_count_n = structure::classifier_class_count(Coordinate::pipeline);
    using target_type = classifier_target_entry<Coordinate::pipeline>;

    type_array::T_A<class_count_n, cell_value> class_values;
    std::int32_t class_count = 0;
    type_array::T_A<class_count_n, cell_value> dual_values;
    std::int32_t dual_count = 0;
    // Per class, the share d of the dual value in a fold: (1 - d) of the class value, d of the dual.
    weights_A<class_count_n> split_factors;
    // Set by the computation that creates the classifier; the network file links it in its
    // second pass.
    target_type* target_entry = nullptr;

    // Slot constructor: every value empty. Counts, factors and target start at 0 and null, so
    // that a slot holds the same bytes however it came to be.
    output_classifier() { zero_lanes(split_factors); }

    // Append initialiser: empty values with full counts, no split, no target.
    void append_initialise() {
        clear_classes(class_values, class_count);
        clear_classes(dual_values, dual_count);
        zero_lanes(split_factors);
        target_entry = nullptr;
    }
};

template <class Coordinate, class Inner>
struct output_classifier__PW : Inner {};

template <class Coordinate>
struct output_classifier<Coordinate, 1>
    : output_classifier__PW<Coordinate, output_classifier<pipelines::inner_form_of<Coordinate>, 0>> {
    using coordinate_type = Coordinate;
};

// A list of the classifiers at `Coordinate` (the list level (p, 2) of a classifier pipeline).
// Classifier lists take the large segment budget.
template <class Coordinate>
using classifier_list =
    linked_list::segmented_linked_list_customsize<output_classifier<Coordinate, 1>,
                                                  linked_list::large_segment_budget_bytes>;

// The four kinds of classifier and their lists.
using operant_side_output_classifier = output_classifier<structure::cs_5_3, 1>;
using input_side_output_classifier = output_classifier<structure::cs_6_3, 1>;
using operant_side_array_classifier = output_classifier<structure::cs_11_3, 1>;
using input_side_array_classifier = output_classifier<structure::cs_12_3, 1>;

using operant_side_output_classifiers = classifier_list<structure::cs_5_3>;
using input_side_output_classifiers = classifier_list<structure::cs_6_3>;
using operant_side_array_classifiers = classifier_list<structure::cs_11_3>;
using input_side_array_classifiers = classifier_list<structure::cs_12_3>;

}  // namespace ai
