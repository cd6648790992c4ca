#pragma once
// The references of a window entry's fourth value group to cells of the association array: an
// owner-pointer list (its segments are pool blocks) of `ai::ptr_to_oper_assoc_cell_base1` at
// (1, 16) or (13, 16), with a `container` pointer to the element that holds the entry. No path of
// this program adds a reference: the lists are built empty, with a null `container`, and emptied
// again on release.

#include "memory/owner_pointer_list.h"
#include "network/network_structure.h"
#include "network/splitter.h"

namespace ai {

// One reference to a splitter of the association array. Its constructor does nothing: a slot holds
// whatever was last written into it.
template <class Coordinate>
struct ptr_to_oper_assoc_cell_base1 {
    association_array_splitter* cell;

    ptr_to_oper_assoc_cell_base1() {}
};

// The element whose window entries hold the list, by pipeline: input elements (1) or operant
// elements (13).
template <int Pipeline>
struct assoc_cell_ptr_layout;
template <>
struct assoc_cell_ptr_layout<1> {
    using element = ptr_to_oper_assoc_cell_base1<structure::cs_1_16>;
    using container = pipelines::elem_with_index_pct<structure::cs_1_2, 1>;
};
template <>
struct assoc_cell_ptr_layout<13> {
    using element = ptr_to_oper_assoc_cell_base1<structure::cs_13_16>;
    using container = pipelines::elem_with_index_pct<structure::cs_13_2, 1>;
};

// The list at (Pipeline, 15).
template <int Pipeline>
using ptr_to_oper_assoc_cell_a = linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base2<
    typename assoc_cell_ptr_layout<Pipeline>::element, typename assoc_cell_ptr_layout<Pipeline>::container>;

}  // namespace ai
