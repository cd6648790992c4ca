#pragma once
// The echo-line records. Every input element and every output cell carries one echo-line object
// (`ai::operant_delay_echoline_class`, field `echolines`): the class activations of its last 33
// steps in a ring, four delay lines and an output line of moving averages over that history,
// and four lists of association entries through which the cell is tied to the other side of the
// network. The input side (pipeline 2, echo-line object at (2, 4)) works on 8-float activation
// vectors, the output side (pipeline 3, at (3, 6)) on 4-float ones; the output side's entries
// also hold two lists of 4-class classifiers.
//
// A record that owns lists is never copied: a copy would share the segments of its lists.

#include <cstdint>
#include <type_traits>

#include "memory/segmented_linked_list_customsize.h"
#include "network/network_structure.h"
#include "network/splitter.h"
#include "network/weights.h"
#include "values/cell_value.h"
#include "values/type_array.h"

namespace ai {

// Lanes of an activation vector: one per class of the cell's classifier.
constexpr int activation_width(int pipeline) {
    return pipeline == 2 ? structure::input_class_count : structure::output_class_count;
}

// Items of a delay line and of the output line, entries of an association list; vectors in the
// activation ring.
constexpr int echo_line_items = 4;
constexpr int activation_ring_length = 33;

// The pair that a history-ring item of pipelines 1 and 13 holds.
struct echo_pair {
    cell_value value;
};

// One activation vector of the cell's width, zero from construction.
template <int Width>
struct echo_vector {
    weights_A<Width> weights;

    echo_vector() { zero_lanes(weights); }
};

// An item of an activation ring ((2, 6), (3, 8)) or of a history ring ((1, 8), (13, 8)).
template <class Coordinate, int Complete = 1>
struct general_echoline_innercell
    : std::conditional_t<Coordinate::pipeline == 1 || Coordinate::pipeline == 13, echo_pair,
                         echo_vector<activation_width(Coordinate::pipeline)>> {};

// An item of a delay line or of the output line ((2, 9), (2, 11), (3, 11), (3, 13)), and the
// weights part of an association entry ((2, 13, 4, 4), (3, 15, 4, 4)). Three forms.
template <class Coordinate, int Complete = 1>
struct general_echoline_outputcell;

template <class Coordinate>
struct general_echoline_outputcell<Coordinate, 0> : echo_vector<activation_width(Coordinate::pipeline)> {};

template <class Coordinate, class Inner>
struct general_echoline_outputcell__PW : Inner {};

template <class Coordinate>
struct general_echoline_outputcell<Coordinate, 1>
    : general_echoline_outputcell__PW<Coordinate,
                                      general_echoline_outputcell<pipelines::inner_form_of<Coordinate>, 0>> {};

// The splitter of the association entries of a side.
template <int Pipeline>
using entry_splitter = std::conditional_t<Pipeline == 2, input_side_entry_splitter, output_side_entry_splitter>;

// The weights part of the association entries of a side.
template <int Pipeline>
using entry_weights = general_echoline_outputcell<
    std::conditional_t<Pipeline == 2, structure::cs_2_13_4_4, structure::cs_3_15_4_4>, 1>;

// An association entry ((2, 13) input side, (3, 15) output side), in memory order: `weights`, the
// splitter's `to_operants` and `to_inputs`, then `index`, its position in its list.
template <class Coordinate, int Complete = 1>
struct operant_echoline_outputcell : entry_weights<Coordinate::pipeline>,
                                     entry_splitter<Coordinate::pipeline> {
    std::int32_t index = -1;

    // Slot constructor: zero weights, empty lists, no position.
    operant_echoline_outputcell() = default;

    // Append initialiser: zero weights and empty classifier lists (any classifiers it still held
    // are given back); the resize that grew the list writes `index`.
    void append_initialise() {
        zero_lanes(this->weights);
        this->release();
    }

    // Clean-up when the entry is popped: its classifier lists are emptied.
    void clean_up() { this->release(); }
};

// The per-side item and entry types of an echo-line object.
template <int Pipeline>
struct echo_line_side;

template <>
struct echo_line_side<2> {
    using ring_item = general_echoline_innercell<structure::cs_2_6, 1>;
    using delay_item = general_echoline_outputcell<structure::cs_2_9, 1>;
    using output_item = general_echoline_outputcell<structure::cs_2_11, 1>;
    using assoc_entry = operant_echoline_outputcell<structure::cs_2_13, 1>;
};

template <>
struct echo_line_side<3> {
    using ring_item = general_echoline_innercell<structure::cs_3_8, 1>;
    using delay_item = general_echoline_outputcell<structure::cs_3_11, 1>;
    using output_item = general_echoline_outputcell<structure::cs_3_13, 1>;
    using assoc_entry = operant_echoline_outputcell<structure::cs_3_15, 1>;
};

// Where the association entries' vectors were last seeded from.
enum echo_line_source : std::int32_t {
    seeded_never = 0,
    seeded_from_delay_lines = 1,
    seeded_from_output_line = 2,
};

// The echo-line object at (2, 4) or (3, 6). Fields in memory order.
template <class Coordinate, int Complete = 1>
struct operant_delay_echoline_class {
    using side = echo_line_side<Coordinate::pipeline>;
    using ring_list = linked_list::segmented_linked_list_customsize<typename side::ring_item>;
    using delay_line = linked_list::segmented_linked_list_customsize<typename side::delay_item>;
    using output_list = linked_list::segmented_linked_list_customsize<typename side::output_item>;
    using assoc_list = linked_list::segmented_linked_list_customsize<typename side::assoc_entry>;
    static constexpr int width = activation_width(Coordinate::pipeline);

    // The source of the entries' last seeding (an `echo_line_source`); seeding from the source
    // already recorded does nothing.
    std::int32_t line_state = seeded_never;
    // Item k of line i: moving average over 2^k vectors ending 2^(i+1) - 1 steps back.
    type_array::T_A<structure::echo_line_count, delay_line> delay_lines;
    // Item k: moving average over 2^k vectors ending 1 step back.
    output_list output_line;
    // Entry list i is seeded from delay line i or from the output line.
    type_array::T_A<structure::echo_line_count, assoc_list> assoc_lines;
    // The class activations of the last 33 steps, the newest at `ring_position`.
    ring_list activation_ring;
    // -1 while nothing has been stored.
    std::int32_t ring_position = -1;

    // Slot constructor: every list empty, never seeded, nothing stored.
    operant_delay_echoline_class() = default;
    operant_delay_echoline_class(const operant_delay_echoline_class&) = delete;
    operant_delay_echoline_class& operator=(const operant_delay_echoline_class&) = delete;

    // Initialiser (part of the holding element's append initialiser): 33 zero vectors in the ring,
    // four lines of 4 zero vectors, an output line of 4 zero vectors, four entry lists of 4
    // fresh entries numbered 0 to 3, never seeded, nothing stored.
    void initialise();

    // Release (part of the holding element's release): every list emptied, each entry first
    // emptying its classifier lists, and every segment given back.
    void release();

    // Activation-ring reset of the history reset: every vector 0, nothing stored, length kept.
    void reset_activation_ring();

    // The echo-line part of the history reset: the ring reset, and every vector of the delay
    // lines, the output line and the association entries 0. Lengths, `line_state` and the
    // entries' classifiers stay as they are.
    void reset_histories();

private:
    template <class List>
    static void size_zeroed(List& list, int length);
    template <class List>
    static void zero_vectors(List& list);
};

template <class Coordinate, int Complete>
template <class List>
void operant_delay_echoline_class<Coordinate, Complete>::zero_vectors(List& list) {
    list.for_each_element([](auto& item) { zero_lanes(item.weights); });
}

template <class Coordinate, int Complete>
template <class List>
void operant_delay_echoline_class<Coordinate, Complete>::size_zeroed(List& list, int length) {
    list.set_size(length);
    zero_vectors(list);
}

template <class Coordinate, int Complete>
void operant_delay_echoline_class<Coordinate, Complete>::initialise() {
    activation_ring.clear();
    ring_position = -1;
    for (int line = 0; line < structure::echo_line_count; ++line) {
        size_zeroed(delay_lines[line], echo_line_items);
    }
    size_zeroed(output_line, echo_line_items);
    for (int line = 0; line < structure::echo_line_count; ++line) {
        assoc_lines[line].clear();
        assoc_lines[line].resize_indexed(echo_line_items, true, true);
    }
    line_state = seeded_never;
    size_zeroed(activation_ring, activation_ring_length);
}

template <class Coordinate, int Complete>
void operant_delay_echoline_class<Coordinate, Complete>::release() {
    activation_ring.clear();
    for (int line = 0; line < structure::echo_line_count; ++line) {
        delay_lines[line].clear();
    }
    output_line.clear();
    for (int line = 0; line < structure::echo_line_count; ++line) {
        assoc_lines[line].clear();
    }
}

template <class Coordinate, int Complete>
void operant_delay_echoline_class<Coordinate, Complete>::reset_activation_ring() {
    ring_position = -1;
    zero_vectors(activation_ring);
}

template <class Coordinate, int Complete>
void operant_delay_echoline_class<Coordinate, Complete>::reset_histories() {
    reset_activation_ring();
    for (int line = 0; line < structure::echo_line_count; ++line) {
        zero_vectors(delay_lines[line]);
        zero_vectors(assoc_lines[line]);
    }
    zero_vectors(output_line);
}

// The echo-line objects of the input element and of the output cell.
using input_echo_lines = operant_delay_echoline_class<structure::cs_2_4, 1>;
using output_echo_lines = operant_delay_echoline_class<structure::cs_3_6, 1>;

}  // namespace ai
