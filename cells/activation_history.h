#pragma once
// Activation histories: the echo-line object of an output cell (4 lanes) or an input element
// (8 lanes) keeps its class vectors in `activation_ring` (newest at `ring_position`) and running
// averages of them: `output_line` item k over the 2^k vectors ending one step back (item 0 is the
// current class vector itself), delay line i item k over the 2^k vectors ending 2^(i+1) − 1 steps
// back (item 0 the vector of that age). The windows of consecutive items are adjacent.
//
// The averages divide by the processor's approximate reciprocal of the window length, never by a
// true division, and are kept as running sums: each update adds the entering vector and subtracts
// the leaving one, in that order. A ring without items is left alone.

#include <cstdint>
#include <vector>

#include "cells/ring_position.h"
#include "network/network_structure.h"
#include "network/weights.h"

namespace ai {

// The step back at which delay line i ends: 2^(i+1) − 1 (1, 3, 7, 15).
constexpr std::int32_t delay_line_lag(int line) { return (std::int32_t{2} << line) - 1; }

// The cursor moves to the next item (to 0 from −1 and from the last item).
template <class EchoLines>
void echoline_ring_advance(EchoLines& echo_lines) {
    const std::int32_t length = echo_lines.activation_ring.size();
    if (length != 0) {
        echo_lines.ring_position = ring_next(echo_lines.ring_position, length);
    }
}

// With `advance` set the cursor moves to the next item; then with `store` set `vector` is copied
// into the item at the cursor. A cursor of −1 (fresh or reset ring) stores into the last item,
// the one that the ring's readers take for it.
template <class EchoLines, class Vector>
void echoline_ring_store(EchoLines& echo_lines, const Vector& vector, bool advance, bool store) {
    if (advance) {
        echoline_ring_advance(echo_lines);
    }
    const std::int32_t length = echo_lines.activation_ring.size();
    if (store && length != 0) {
        echo_lines.activation_ring.element_at(ring_slot(echo_lines.ring_position, length))->weights.copy(vector);
    }
}

// Moves the running averages of `line` one step: starting at the cursor less `lag` (less one more
// with `keep_first`, which leaves item 0 alone), item k gains the ring vector at p times r_k and
// loses the one at p − 2^k times r_k, r_k the approximate reciprocal of 2^k; p then moves back 2^k.
template <class Line, class Ring>
void echoline_moving_averages(Line& line, Ring& ring, std::int32_t cursor, std::int32_t lag, bool keep_first) {
    const std::int32_t length = ring.size();
    const std::int32_t first_item = keep_first ? 1 : 0;
    if (length == 0 || line.size() <= first_item) {
        return;
    }
    std::int32_t entering = ring_position_back(cursor, lag + first_item, length);
    for (typename Line::counted_iterator item(&line, first_item); !item.at_end(); item.next()) {
        const std::int64_t span_items = window_span(item.position());
        const float span = static_cast<float>(span_items);
        const std::int32_t leaving = ring_position_back(entering, span_items, length);
        auto& average = item.get()->weights;
        average = sse_vector::subtract_divided(
            ring.element_at(leaving)->weights,
            sse_vector::add_divided(ring.element_at(entering)->weights, average, span), span);
        entering = leaving;
    }
}

// The output line from the step before the cursor (item 0 kept), then delay lines 0 to 3.
template <class EchoLines>
void echoline_update_lines(EchoLines& echo_lines) {
    echoline_moving_averages(echo_lines.output_line, echo_lines.activation_ring, echo_lines.ring_position, 0, true);
    for (int line = 0; line < structure::echo_line_count; ++line) {
        echoline_moving_averages(echo_lines.delay_lines[line], echo_lines.activation_ring, echo_lines.ring_position,
                                 delay_line_lag(line), false);
    }
}

// The step pass's history step: the ring advances without storing (the step's own vector lands
// there when the outputs are selected), then the lines move.
template <class EchoLines>
void push_activation_history(EchoLines& echo_lines) {
    echoline_ring_advance(echo_lines);
    echoline_update_lines(echo_lines);
}

// The current class vector into item 0 of the output line and into entry 0 of every association
// line.
template <class EchoLines, class Vector>
void broadcast_to_lines(EchoLines& echo_lines, const Vector& vector) {
    if (!echo_lines.output_line.is_empty()) {
        echo_lines.output_line.element_at(0)->weights.copy(vector);
    }
    for (int line = 0; line < structure::echo_line_count; ++line) {
        auto& entries = echo_lines.assoc_lines[line];
        if (!entries.is_empty()) {
            entries.element_at(0)->weights.copy(vector);
        }
    }
}

// For every ring item from the newest back to the oldest: the index of its first lane above 0,
// or −1. `out` grows to the ring's length and is never shrunk.
template <class EchoLines>
void first_positive_lane_history(EchoLines& echo_lines, std::vector<std::int32_t>& out) {
    auto& ring = echo_lines.activation_ring;
    const std::int32_t length = ring.size();
    if (out.size() < static_cast<std::size_t>(length)) {
        out.resize(length, 0);
    }
    for (std::int32_t age = 0; age < length; ++age) {
        const auto& lanes = ring.element_at(ring_position_back(echo_lines.ring_position, age, length))->weights;
        std::int32_t first_positive = -1;
        for (int lane = 0; lane < lanes.size() && first_positive < 0; ++lane) {
            if (lanes[lane] > 0.0f) {
                first_positive = lane;
            }
        }
        out[age] = first_positive;
    }
}

}  // namespace ai
