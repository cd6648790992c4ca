#pragma once
// The header of every segmented list: a doubly linked chain of segment items, with a one-entry cache
// of the last item looked up by number. Lists have no lock of their own; whoever changes a list holds
// the lock of its owner. The destructor releases nothing: owners clear a list before they drop it.
// Lists are not copyable: every segment belongs to exactly one list.

#include <cstdint>

#include "memory/base_linked_list_item.h"
#include "memory/segment_iterator.h"

namespace linked_list {

template <class S>
class base_linked_list {
public:
    using segment_type = S;
    using item_type = base_linked_list_item<S>;
    using iterator = segment_iterator<S>;

    // Invariants: `first` is null exactly when `segment_count` is 0; every segment before the last is
    // full; a `cached_index` other than -1 names an existing item, held in `cached_item`.
    std::int32_t segment_count;
    item_type* first;
    item_type* last;
    std::int32_t cached_index;
    item_type* cached_item;

    base_linked_list() noexcept : cached_item(nullptr) { init(); }
    // A copy would share the segments, and a list never shares a segment with another list.
    base_linked_list(const base_linked_list&) = delete;
    base_linked_list& operator=(const base_linked_list&) = delete;

    // An empty header, set up in place; segments it pointed to before are not released.
    void init() noexcept {
        segment_count = 0;
        first = nullptr;
        last = nullptr;
        cached_index = -1;
    }

    item_type* before_last() const noexcept { return last != nullptr ? last->prev : nullptr; }
    bool is_empty() const noexcept { return first == nullptr; }
    std::int32_t last_number() const noexcept { return segment_count - 1; }

    // The item numbered `index`, counted from the end when negative (-1 is the last item). Returns
    // the cached item when the number is the cached one; otherwise walks from whichever of the first
    // item, the last item and the cached item is nearest, and caches what it found. Starting from the
    // cached item makes a run of lookups that moves on to the neighbouring segment one step long.
    // REQUIRES: the list has a segment and -segment_count <= index < segment_count.
    item_type* item_at(std::int32_t index) noexcept {
        if (index < 0) {
            index += segment_count;
        }
        if (index == cached_index) {
            return cached_item;
        }
        item_type* item = first;
        std::int32_t steps = index;
        if (index >= segment_count / 2) {
            item = last;
            steps = index - (segment_count - 1);
        }
        if (cached_index >= 0 && distance(index, cached_index) < distance(steps, 0)) {
            item = cached_item;
            steps = index - cached_index;
        }
        item = follow_links(item, steps);
        cached_index = index;
        cached_item = item;
        return item;
    }

private:
    static std::int32_t distance(std::int32_t from, std::int32_t to) noexcept {
        return from > to ? from - to : to - from;
    }
};

}  // namespace linked_list
