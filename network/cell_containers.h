#pragma once
// The four containers that hold every cell of the network, in their fixed order:
//   1. `operant_inputs`      the input elements (1, 2), a list at (1, 1);
//   2. `operant_outputs`     the output cells (3, 2), a list at (3, 1);
//   3. `discriminant_cells`  the association array (4, 1) of 4 x 4 x 4 x 4 x 4 splitters;
//   4. `operant_cells`       the operant elements (13, 2), a list at (13, 1).
// They are class-wide: static pointers of the network frame, null while a container does not
// exist. Every pass, accessor, the annealer and the network file reach the cells only through
// them, and the network file holds them in this order. Elements carry their list position in
// `index`, written by the resize that added them and never renumbered.
//
// A shrinking resize releases what the removed elements own, so that sizing a list down and up
// again leaks nothing. The counts of input elements and output cells are bounded by what the
// association array addresses.
//
// Nothing here locks: the network's whole-network operations take the network lock around these.

#include <cstdint>

#include "memory/segmented_linked_list_customsize.h"
#include "network/discriminant_assoc_cells_entry.h"
#include "network/input_element.h"
#include "network/network_structure.h"
#include "network/operant_element.h"
#include "network/output_cell.h"

namespace ai {

// The list cell types of the containers: segmented lists of the next level's cells, one type per
// coordinate.
template <class Coordinate, class Element>
struct operant_io_a : linked_list::segmented_linked_list_customsize<Element> {};
template <class Coordinate, class Element>
struct operant_cell_a : linked_list::segmented_linked_list_customsize<Element> {};

using operant_inputs_list = operant_io_a<structure::cs_1_1, input_element>;
using operant_outputs_list = operant_io_a<structure::cs_3_1, output_cell>;
using operant_cells_list = operant_cell_a<structure::cs_13_1, operant_element>;

class static_cell_containers {
public:
    static operant_inputs_list* operant_inputs;
    static operant_outputs_list* operant_outputs;
    static association_array* discriminant_cells;
    static operant_cells_list* operant_cells;

    // Makes every container that does not exist, in the fixed order: empty lists, and an array
    // whose every splitter has two empty classifier lists. Existing containers are kept.
    // Throws std::bad_alloc when no memory is left.
    static void create_containers();

    // Releases every container that exists, in the fixed order: every element of a list releases
    // what it owns and the segments go back; every splitter empties its lists; then the container
    // itself goes back and its pointer is null. A second call finds nothing to do.
    static void destroy_containers();

    // Resizes the input elements (output cells) to `n`: added elements get their positions as
    // `index`, removed ones (from the end) release what they own. Throws std::out_of_range, and
    // changes nothing, when n is negative or more than the association array can address.
    // REQUIRES: the container exists.
    static void resize_input_cells(std::int32_t n);
    static void resize_output_cells(std::int32_t n);

    // Makes the operant elements exactly one: the first is kept with its index, the others are
    // released; an empty list gets one element with `index` 0.
    // REQUIRES: the container exists.
    static void init_operant_cell();

    // Elements in each list. REQUIRES: the container exists.
    static std::int32_t input_count();
    static std::int32_t output_count();
    static std::int32_t operant_count();

    // Hands each container to `visit` in the fixed order (that of the network file).
    // REQUIRES: all four containers exist.
    template <class Visitor>
    static void visit_containers(Visitor&& visit) {
        visit(*operant_inputs);
        visit(*operant_outputs);
        visit(*discriminant_cells);
        visit(*operant_cells);
    }
};

}  // namespace ai
