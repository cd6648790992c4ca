#pragma once
// One segment of a segmented list: a fixed array of slots filled from the front, and the count of the
// slots in use. Every slot holds a constructed element from the segment's construction to its
// destruction, whatever `count` says; the list grows and shrinks the segment by `count` alone.

#include <cstdint>
#include <cstring>

#include "memory/element_ref.h"
#include "memory/list_element_hooks.h"

namespace linked_list {

template <class T, std::int32_t Capacity>
struct segmented_linked_list_segment_customsize__with_container_obj_ptr {
    using value_type = T;
    static constexpr std::int32_t capacity = Capacity;
    static_assert(Capacity > 0, "a segment must hold at least one element");

    T items[Capacity];
    std::int32_t count;

    // Constructs all slots with the element's default constructor; none is in use.
    segmented_linked_list_segment_customsize__with_container_obj_ptr() : count(0) {}

    // Makes slot `count` a working element and takes it into use.
    // REQUIRES: the segment is not full.
    T* emplace_back() {
        T* element = initialise_appended(&items[count]);
        ++count;
        return element;
    }

    // Gives the last used slot up, running the element's clean-up on it when `destroy` is set.
    // REQUIRES: the segment is not empty.
    void pop_back(bool destroy) {
        --count;
        if (destroy) {
            clean_up_element(items[count]);
        }
    }
    void pop_back() noexcept { --count; }

    T* slot(std::int32_t index) noexcept { return &items[index]; }
    void set_at(const T& value, std::int32_t index) { copy_into_slot(items[index], value); }
    // REQUIRES: the segment is not empty.
    T* back() noexcept { return &items[count - 1]; }

    // The first used slot whose bytes all equal those of `value`, or -1.
    std::int32_t find(const T& value) const noexcept {
        for (std::int32_t index = 0; index < count; ++index) {
            if (std::memcmp(&items[index], &value, sizeof(T)) == 0) {
                return index;
            }
        }
        return -1;
    }

    bool is_full() const noexcept { return count == Capacity; }
    bool is_empty() const noexcept { return count == 0; }
    std::int32_t last_slot() const noexcept { return count - 1; }

    element_ref<T> slot_ref(std::int32_t index) noexcept { return element_ref<T>(&items[index]); }
    element_ref<T> front_ref() noexcept { return element_ref<T>(&items[0]); }
    element_ref<T> back_ref() noexcept { return element_ref<T>(back()); }
};

}  // namespace linked_list
