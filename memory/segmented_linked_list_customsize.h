#pragma once
// The segmented list that holds every collection of cells and values: a doubly linked chain of
// segments of `capacity` elements of T each, filled from the front and grown and shrunk only at the
// tail. Elements are constructed in place and never move, so an element's address stays valid until
// it is popped. Segments come from the heap, never from the block pool. The destructor releases
// nothing: owners clear a list before they drop it.
//
// BudgetBytes is the bytes one segment item fills: segment_budget_bytes, or
// large_segment_budget_bytes for the large classifier records.

#include <cstddef>
#include <cstdint>

#include "memory/basic_segmented_list.h"
#include "memory/segment_capacity.h"
#include "memory/segmented_list_segment.h"

namespace linked_list {

template <class T, std::size_t BudgetBytes = segment_budget_bytes>
struct plain_segment_layout {
    static constexpr std::size_t budget_bytes = BudgetBytes;
    static constexpr std::int32_t capacity =
        segment_capacity(budget_bytes, segment_overhead_bytes, sizeof(T));
    using segment = segmented_linked_list_segment_customsize__with_container_obj_ptr<T, capacity>;
};

template <class T, std::size_t BudgetBytes = segment_budget_bytes>
class segmented_linked_list_customsize
    : public basic_segmented_list<segmented_linked_list_customsize<T, BudgetBytes>,
                                  typename plain_segment_layout<T, BudgetBytes>::segment, 0> {
    using layout = plain_segment_layout<T, BudgetBytes>;
    using item = base_linked_list_item<typename layout::segment>;
    static_assert(sizeof(item) <= padded_budget(layout::budget_bytes, alignof(item)),
                  "a segment item must fit its budget");

public:
    segmented_linked_list_customsize() = default;

    // A plain list has no container and its segments carry no owner.
    void* get_container() const noexcept { return nullptr; }
    void set_container(void*) noexcept {}
    item* set_segment_owner(item* segment_item) noexcept { return segment_item; }
};

}  // namespace linked_list
