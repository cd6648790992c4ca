#pragma once
// The segment of an owner-pointer list: the slots and their count as in every segment, then a pointer
// back to the list that holds it. Null from the segment's construction until the list's growth sets
// it; segments rebuilt by loading the network file keep it null.

#include <cstdint>

#include "memory/segmented_list_segment.h"

namespace linked_list {

template <class T>
class segmented_linked_list_customsize__with_container_obj_ptr__base1;

template <class T, std::int32_t Capacity>
struct segmented_linked_list_segment_customsize__with_container_obj_ptr__base1
    : segmented_linked_list_segment_customsize__with_container_obj_ptr<T, Capacity> {
    using owner_list = segmented_linked_list_customsize__with_container_obj_ptr__base1<T>;

    owner_list* owner = nullptr;

    void set_owner(owner_list* list) noexcept { owner = list; }
};

}  // namespace linked_list
