#pragma once
// Finds element i of a cell list for the single-element accessors. The index comes from callers
// that cannot see the list's length (a loaded network may hold fewer elements than the controller
// expects), so an index outside the list finds nothing instead of memory beyond the elements.

#include <cstdint>

namespace ai {

// Element i of `list`, or null when i lies outside it.
template <class List>
typename List::value_type* element_or_null(List& list, std::int32_t i) {
    if (i < 0 || i >= list.size()) {
        return nullptr;
    }
    return list.element_at(i);
}

}  // namespace ai
