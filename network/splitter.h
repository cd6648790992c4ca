#pragma once
// `pipelines::splitter`: the cell that splits an association into two branches, one towards the
// operant side (`to_operants`) and one towards the input side (`to_inputs`). The branches are
// named by the two pipeline tags of its coordinate:
//   (2, 14)  of every input-side association entry: two `ai::drop_signals` cells, which carry nothing;
//   (3, 16)  of every output-side association entry: two lists of 4-class classifiers;
//   (4, 3)   of every entry of the association array: two lists of 32-class classifiers.
// Three forms, as every splitter: inner form with the fields, `splitter__PW`, complete cell.

#include "network/network_structure.h"
#include "network/output_classifier.h"

namespace ai {

// The cell of pipelines 9 and 10: no fields, nothing to release.
template <class Coordinate, int Complete = 1>
struct drop_signals {
    void clear() {}
};

// What a splitter holds for the pipeline that a branch tag names.
template <int Pipeline>
struct splitter_branch;
template <>
struct splitter_branch<9> {
    using type = drop_signals<structure::cs_9_1, 1>;
};
template <>
struct splitter_branch<10> {
    using type = drop_signals<structure::cs_10_1, 1>;
};
template <>
struct splitter_branch<5> {
    using type = operant_side_output_classifiers;
};
template <>
struct splitter_branch<6> {
    using type = input_side_output_classifiers;
};
template <>
struct splitter_branch<11> {
    using type = operant_side_array_classifiers;
};
template <>
struct splitter_branch<12> {
    using type = input_side_array_classifiers;
};

}  // namespace ai

namespace pipelines {

template <class Coordinate, int Complete = 1>
struct splitter;

template <class Coordinate>
struct splitter<Coordinate, 0> {
    using operant_branch =
        typename ai::splitter_branch<Coordinate::parameters::first::pipeline>::type;
    using input_branch =
        typename ai::splitter_branch<Coordinate::parameters::second::pipeline>::type;

    operant_branch to_operants;
    input_branch to_inputs;

    splitter() = default;
    // A splitter owns its lists; a copy would share their segments.
    splitter(const splitter&) = delete;
    splitter& operator=(const splitter&) = delete;

    // Empties both branches and gives their segments back (a classifier owns no list).
    void release() {
        to_operants.clear();
        to_inputs.clear();
    }
};

template <class Coordinate, class Inner>
struct splitter__PW : Inner {};

template <class Coordinate>
struct splitter<Coordinate, 1>
    : splitter__PW<Coordinate, splitter<inner_form_of<Coordinate>, 0>> {};

}  // namespace pipelines

namespace ai {

using input_side_entry_splitter = pipelines::splitter<structure::cs_2_14, 1>;
using output_side_entry_splitter = pipelines::splitter<structure::cs_3_16, 1>;
using association_array_splitter = pipelines::splitter<structure::cs_4_3, 1>;

}  // namespace ai
