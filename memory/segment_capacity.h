#pragma once
// How many elements one list segment holds. A segment item (elements, `count`, the two links and, for
// owner-pointer segments, the owner) is sized to fill a fixed byte budget, and its capacity follows
// from the real sizes of those parts; nobody picks a capacity by hand.

#include <cstddef>
#include <cstdint>

namespace linked_list {

// The budget of an ordinary segment item, and of the items of the large classifier records.
constexpr std::size_t segment_budget_bytes = 4096;
constexpr std::size_t large_segment_budget_bytes = 8192;

// The real bytes an item spends besides its elements: `count`, `prev` and `next`, and the owner
// pointer of a pool-placed segment.
constexpr std::size_t segment_overhead_bytes = sizeof(std::int32_t) + 2 * sizeof(void*);
constexpr std::size_t owner_segment_overhead_bytes = segment_overhead_bytes + sizeof(void*);

// Elements of `element_bytes` that fit `budget_bytes` besides `overhead_bytes`, rounded down.
constexpr std::int32_t segment_capacity(std::size_t budget_bytes, std::size_t overhead_bytes,
                                        std::size_t element_bytes) {
    return static_cast<std::int32_t>((budget_bytes - overhead_bytes) / element_bytes);
}

// The budget that a segment item of alignment `item_alignment` may occupy: the padding that the
// element alignment forces after `count` and after the links is not taken from the elements.
constexpr std::size_t padded_budget(std::size_t budget_bytes, std::size_t item_alignment) {
    return (budget_bytes + item_alignment - 1) / item_alignment * item_alignment;
}

}  // namespace linked_list
