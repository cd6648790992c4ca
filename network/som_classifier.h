#pragma once
// The classifier part of an element: `ai::som_classifier` holds the class centres (fixed
// prototypes) and their count; `ai::input_classifier` adds the aligned class activations of the
// step behind them. The input element classes its value into 8 classes (coordinate (2, 3)), the
// output cell into 4 (coordinate (3, 5)).
//
// Both exist in three forms: the inner form X<inner coordinate, 0> holds the fields, the wrapper
// X__PW<coordinate, inner form> stands between it and the complete cell X<coordinate, 1>, which
// is the type that records hold and the network file saves.

#include <cstdint>

#include "network/network_structure.h"
#include "network/weights.h"
#include "values/cell_value.h"
#include "values/type_array.h"

namespace ai {

// The class count of a classifier coordinate: its first parameter.
template <class Coordinate>
constexpr int class_count_of = Coordinate::parameters::first::value;

// Sets every pair of `classes` to empty and `count` to the number of classes.
template <int N>
void clear_classes(type_array::T_A<N, cell_value>& classes, std::int32_t& count) {
    for (int i = 0; i < N; ++i) {
        classes[i] = cell_value();
    }
    count = N;
}

template <class Coordinate, int Complete = 1>
struct som_classifier;

template <class Coordinate>
struct som_classifier<Coordinate, 0> {
    static constexpr int class_count_n = class_count_of<Coordinate>;
    // Distance between neighbouring centres: 1/7 (0x3E124925) for 8 classes, 1/3 (0x3EAAAAAB)
    // for 4; the last centre i * spacing rounds to exactly 1.0.
    static constexpr float centre_spacing = 1.0f / static_cast<float>(class_count_n - 1);

    type_array::T_A<class_count_n, cell_value> class_centres;
    std::int32_t class_count = 0;

    // Slot constructor: every centre empty, no classes.
    som_classifier() = default;

    // Every centre empty, the count the full class count.
    void clear_classes() { ai::clear_classes(class_centres, class_count); }

    // Centre i := {i * spacing, 1.0}, evenly from 0 to 1; the count the full class count.
    void init_class_centers() {
        for (int i = 0; i < class_count_n; ++i) {
            class_centres[i] = cell_value(static_cast<float>(i) * centre_spacing, unit_weight);
        }
        class_count = class_count_n;
    }
};

template <class Coordinate, class Inner>
struct som_classifier__PW : Inner {};

template <class Coordinate>
struct som_classifier<Coordinate, 1>
    : som_classifier__PW<Coordinate, som_classifier<pipelines::inner_form_of<Coordinate>, 0>> {};

// The coordinate of the class-centre part of the element classifier at `Pipeline`.
template <int Pipeline>
struct element_classifier_part;
template <>
struct element_classifier_part<2> {
    using coordinate = structure::cs_2_3_1_1;
};
template <>
struct element_classifier_part<3> {
    using coordinate = structure::cs_3_5_1_1;
};

template <class Coordinate, int Complete = 1>
struct input_classifier;

template <class Coordinate>
struct input_classifier<Coordinate, 0>
    : som_classifier<typename element_classifier_part<Coordinate::pipeline>::coordinate, 1> {
    using centres = som_classifier<typename element_classifier_part<Coordinate::pipeline>::coordinate, 1>;
    static constexpr int class_count_n = centres::class_count_n;

    // The class activations of the step; the classification of the step pass writes them, and
    // the network file does not hold them.
    weights_A<class_count_n> class_activations;

    // Slot constructor: no centres, no classes, activations 0.
    input_classifier() { zero_lanes(class_activations); }

    // The element's prototypes; the activations stay as they are.
    void append_initialise() { this->init_class_centers(); }
};

template <class Coordinate, class Inner>
struct input_classifier__PW : Inner {};

template <class Coordinate>
struct input_classifier<Coordinate, 1>
    : input_classifier__PW<Coordinate, input_classifier<pipelines::inner_form_of<Coordinate>, 0>> {};

// The element classifiers of the input element and of the output cell.
using input_element_classifier = input_classifier<structure::cs_2_3, 1>;
using output_cell_classifier = input_classifier<structure::cs_3_5, 1>;

}  // namespace ai
