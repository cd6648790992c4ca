#pragma once
// The owner-pointer list: a segmented list whose segments each fill one block of the block pool and
// carry a pointer back to their list, and (in the `__base2` form its users hold) a pointer to the
// container object the list belongs to. Segments are requested with the pool switched on and given
// back with the pool's block size announced, so they never pass through the ordinary heap.
// The destructors release nothing: owners clear the list before they drop it.

#include <cstddef>
#include <cstdint>

#include "memory/basic_segmented_list.h"
#include "memory/block_pool.h"
#include "memory/owner_pointer_segment.h"
#include "memory/segment_capacity.h"

namespace linked_list {

// A pool block is the whole budget of an owner-pointer segment item.
template <class T>
struct owner_segment_layout {
    static constexpr std::size_t budget_bytes = block_pool::block_bytes;
    static constexpr std::int32_t capacity =
        segment_capacity(budget_bytes, owner_segment_overhead_bytes, sizeof(T));
    using segment = segmented_linked_list_segment_customsize__with_container_obj_ptr__base1<T, capacity>;
};

template <class T>
class segmented_linked_list_customsize__with_container_obj_ptr__base1
    : public basic_segmented_list<segmented_linked_list_customsize__with_container_obj_ptr__base1<T>,
                                  typename owner_segment_layout<T>::segment, block_pool::block_bits> {
    using item = base_linked_list_item<typename owner_segment_layout<T>::segment>;
    static_assert(sizeof(item) <= block_pool::block_bytes, "a segment item must fit one pool block");

public:
    segmented_linked_list_customsize__with_container_obj_ptr__base1() = default;

    // Makes this list the owner of `segment_item` and returns the item.
    item* set_segment_owner(item* segment_item) noexcept {
        segment_item->segment.set_owner(this);
        return segment_item;
    }
};

template <class T, class Container>
class segmented_linked_list_customsize__with_container_obj_ptr__base2
    : public segmented_linked_list_customsize__with_container_obj_ptr__base1<T> {
public:
    segmented_linked_list_customsize__with_container_obj_ptr__base2() = default;

    // An empty list with no container; segments it held before are not released.
    void init() noexcept {
        segmented_linked_list_customsize__with_container_obj_ptr__base1<T>::init();
        container_ = nullptr;
    }

    Container* get_container() const noexcept { return container_; }
    void set_container(Container* container) noexcept { container_ = container; }

private:
    Container* container_ = nullptr;
};

}  // namespace linked_list
