#pragma once
// The loop form of an element iterator: it keeps its own end flag and a running position that starts
// at the start offset and counts the steps taken. A loop is: construct; while !at_end(), use get()
// and call next(). The lists and the fixed arrays share it over their own non-cyclic iterators.

#include <cstdint>

#include "memory/element_ref.h"

namespace linked_list {

// `Iterator` is built from (source, end flag) and offers advance(n, end flag), next(end flag) and an
// unguarded element().
template <class Iterator>
class counted_iterator_over {
public:
    using value_type = typename Iterator::value_type;

    // On element `start` of `source`; at its end at once when the source holds no more than `start`
    // elements. REQUIRES: start >= 0 and a non-null source.
    template <class Source>
    explicit counted_iterator_over(Source* source, std::int32_t start = 0) noexcept
        : at_end_(false), iterator_(source, &at_end_), position_(start) {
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
    value_type* get() const noexcept { return element_address(iterator_.element()); }

    std::int32_t position() const noexcept { return position_; }

private:
    bool at_end_;
    Iterator iterator_;
    std::int32_t position_;
};

}  // namespace linked_list
