#pragma once
// One link of a list's chain of segments. The segment comes first, so the address of an item is the
// address of its segment's first element.

#include <cstdint>

namespace linked_list {

template <class S>
struct base_linked_list_item {
    S segment;
    base_linked_list_item* prev;
    base_linked_list_item* next;

    // Builds every slot of the segment; the item is linked to nothing.
    base_linked_list_item() : prev(nullptr), next(nullptr) {}

    // Items are linked, never copied: a copy would duplicate the elements' ownership.
    base_linked_list_item(const base_linked_list_item&) = delete;
    base_linked_list_item& operator=(const base_linked_list_item&) = delete;

    void set_prev(base_linked_list_item* item) noexcept { prev = item; }
    void set_next(base_linked_list_item* item) noexcept { next = item; }
};

// The item `n` links away from `item`: along `next` for positive n, along `prev` for negative n.
// REQUIRES: every link on the way exists.
template <class S>
base_linked_list_item<S>* follow_links(base_linked_list_item<S>* item, std::int32_t n) noexcept {
    for (; n > 0; --n) {
        item = item->next;
    }
    for (; n < 0; ++n) {
        item = item->prev;
    }
    return item;
}

}  // namespace linked_list
