#pragma once
// The loop form of the element iterator: it keeps its own end flag and a running position that starts
// at the start offset and counts the steps taken. A loop is: construct; while !at_end(), use get()
// and call next().

#include <cstdint>

#include "memory/list_element_iterator.h"

namespace linked_list {

template <class List>
class list_counted_iterator {
public:
    using value_type = typename List::value_type;

    // On element `start` of `list` (not cyclic); at its end at once when the list holds no more than
    // `start` elements. REQUIRES: start >= 0 and a non-null list.
    explicit list_counted_iterator(List* list, std::int32_t start = 0) noexcept
        : at_end_(false), iterator_(list, &at_end_), position_(start) {
        if (start != 0) {
            iterator_.advance(start, &at_end_);
        }
    }

    bool at_end() const noexcept { return at_end_; }

    // REQUIRES: !at_end().
    void next() noexcept {
        iterator_.next(&at_end_);
        ++position_;
    }

    // The current element, unguarded. REQUIRES: !at_end().
    value_type* get() const noexcept { return element_address(iterator_.element(false, false)); }

    std::int32_t position() const noexcept { return position_; }

private:
    bool at_end_;
    list_element_iterator<List> iterator_;
    std::int32_t position_;
};

}  // namespace linked_list
