#pragma once
// Value histories of the input and operant elements: `history_ring`, a ring of pairs with the
// newest at `ring_position`, and `window_sums`, whose entry k holds in its group-1 `value` the
// field-wise sum of the newest 2^k pairs of the ring (so its mean is their weighted mean). Each
// step pushes one pair and moves every window forward by it.
//
// A ring without items is left alone: there is no position to write or read.

#include <cstdint>

#include "cells/ring_position.h"
#include "values/cell_value.h"

namespace ai {

// Advances the cursor (from −1 and from the last item to 0) and stores `sample` there.
template <class Ring>
void echoline_ring_push(Ring& ring, std::int32_t& cursor, const cell_value& sample) {
    const std::int32_t length = ring.size();
    if (length == 0) {
        return;
    }
    cursor = ring_next(cursor, length);
    ring.element_at(cursor)->value = sample;
}

// Window k := window k + the newest pair − the pair 2^k positions before it, sums and weights
// apart; after each of the two steps a weight below `value_tolerance` in magnitude empties the
// window and a sum below it becomes 0.
template <class Windows, class Ring>
void echoline_window_sums(Windows& windows, Ring& ring, std::int32_t cursor) {
    const std::int32_t length = ring.size();
    if (length == 0) {
        return;
    }
    const cell_value& newest = ring.element_at(ring_position_back(cursor, 0, length))->value;
    for (typename Windows::counted_iterator window(&windows); !window.at_end(); window.next()) {
        cell_value& sum = window.get()->value_groups.group1.value;
        const std::int64_t span = window_span(window.position());
        const cell_value& leaving = ring.element_at(ring_position_back(cursor, span, length))->value;
        cell_value entered = cell_value::add_fields(sum, newest);
        entered.normalise();
        sum = cell_value::difference_snapped(entered, leaving);
    }
}

// The step's history update of an element: the pair pushed, then the windows moved.
template <class Element>
void push_value_history(Element& element, const cell_value& sample) {
    echoline_ring_push(element.history_ring, element.ring_position, sample);
    echoline_window_sums(element.window_sums, element.history_ring, element.ring_position);
}

}  // namespace ai
