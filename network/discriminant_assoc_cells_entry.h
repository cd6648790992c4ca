#pragma once
// The association array, `ai::discriminant_assoc_cells_entry` at (4, 1): one block of
// 4 x 4 x 4 x 4 x 4 splitters (4, 3), addressed [line][output cell][output entry][input element]
// [input entry], the last index varying fastest. Each splitter holds two lists of 32-class
// classifiers, one folding into operant window entries and one into input window entries. It is
// not a list: the splitters are built with the block (every list empty) and released in place.
//
// Three forms: the inner form holds the array, `discriminant_assoc_cells_entry__PW` wraps it, the
// complete cell is what `pipelines_collection::discriminant_cells` points to.

#include <cstdint>

#include "network/network_structure.h"
#include "network/splitter.h"
#include "values/type_array.h"

namespace ai {

// Extent of every index of the association array; it also bounds the numbers of input elements
// and output cells that the association passes can address.
constexpr std::int32_t association_index_extent = 4;

template <class Coordinate, int Complete = 1>
struct discriminant_assoc_cells_entry;

template <class Coordinate>
struct discriminant_assoc_cells_entry<Coordinate, 0> {
    template <class Element>
    using row = type_array::T_A<association_index_extent, Element>;
    using splitter_array = row<row<row<row<row<association_array_splitter>>>>>;

    splitter_array cells;

    discriminant_assoc_cells_entry() = default;
    discriminant_assoc_cells_entry(const discriminant_assoc_cells_entry&) = delete;
    discriminant_assoc_cells_entry& operator=(const discriminant_assoc_cells_entry&) = delete;

    // Calls `visit` on every splitter in array order.
    template <class Visit>
    void for_each_splitter(Visit&& visit) {
        for (auto& of_line : cells.elements) {
            for (auto& of_output_cell : of_line.elements) {
                for (auto& of_output_entry : of_output_cell.elements) {
                    for (auto& of_input_element : of_output_entry.elements) {
                        for (auto& splitter : of_input_element.elements) {
                            visit(splitter);
                        }
                    }
                }
            }
        }
    }

    // Empties both classifier lists of every splitter, in array order.
    void release() {
        for_each_splitter([](association_array_splitter& splitter) { splitter.release(); });
    }
};

template <class Coordinate, class Inner>
struct discriminant_assoc_cells_entry__PW : Inner {};

template <class Coordinate>
struct discriminant_assoc_cells_entry<Coordinate, 1>
    : discriminant_assoc_cells_entry__PW<Coordinate,
                                         discriminant_assoc_cells_entry<pipelines::inner_form_of<Coordinate>, 0>> {};

using association_array = discriminant_assoc_cells_entry<structure::cs_4_1, 1>;

}  // namespace ai
