#pragma once
// Positions in the fixed-length rings of the echo-line histories. A ring's cursor is the position
// of its newest item and −1 before the first push, which addresses the last item (L − 1). A cursor
// read from a record is reduced into the ring before it addresses an item, so that no cursor ever
// leads outside the ring.

#include <cstdint>

namespace ai {

// `position` reduced into 0 .. length − 1 (−1 becomes length − 1). REQUIRES: length > 0.
inline std::int32_t ring_slot(std::int64_t position, std::int32_t length) {
    const std::int64_t slot = position % length;
    return static_cast<std::int32_t>(slot < 0 ? slot + length : slot);
}

// The position n items before the cursor.
inline std::int32_t ring_position_back(std::int32_t cursor, std::int64_t n, std::int32_t length) {
    return ring_slot(static_cast<std::int64_t>(ring_slot(cursor, length)) - n, length);
}

// The cursor after one advance: 0 after the last item and after −1.
inline std::int32_t ring_next(std::int32_t cursor, std::int32_t length) {
    return ring_slot(static_cast<std::int64_t>(ring_slot(cursor, length)) + 1, length);
}

// 2^k as the span of window k.
inline std::int64_t window_span(std::int32_t k) { return std::int64_t{1} << (k % 32); }

}  // namespace ai
