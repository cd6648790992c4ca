#pragma once
// The fewest bytes of the network file that the parts of a list take, in the first pass (records)
// and in the second (links). A load counts them against the bytes left when a list or a segment
// announces them, before it makes anything for them, so that what it makes stays in proportion to
// the bytes that describe it. Each figure is at most what any file this program writes holds.

#include <cstddef>
#include <cstdint>

#include "memory/owner_pointer_segment.h"
#include "network/assoc_cell_ptr_list.h"
#include "network/output_classifier.h"

namespace persistence {

// A pointer record: the class number and the object number; the null tag is the class number only.
constexpr std::size_t pointer_record_bytes = 6;
constexpr std::size_t null_pointer_bytes = 2;
// A segment's element count.
constexpr std::size_t element_count_bytes = 4;

// One used slot of a segment of T. Most records store at least a few bytes; the bound here is the
// one that holds for all of them.
template <class T>
struct least_slot_bytes {
    static constexpr std::size_t record = 2;
    static constexpr std::size_t links = 0;
};

// A reference to an association cell stores nothing in the first pass and its cell in the second.
template <class Coordinate>
struct least_slot_bytes<ai::ptr_to_oper_assoc_cell_base1<Coordinate>> {
    static constexpr std::size_t record = 0;
    static constexpr std::size_t links = null_pointer_bytes;
};

// A classifier stores the counts of its three arrays and its two class counts, and its target in the
// second pass.
template <class Coordinate>
struct least_slot_bytes<ai::output_classifier<Coordinate, 1>> {
    static constexpr std::size_t array_count_bytes = 8;
    static constexpr std::size_t record = 3 * array_count_bytes + 2 * sizeof(std::int32_t);
    static constexpr std::size_t links = null_pointer_bytes;
};

// The second-pass links of a segment item besides its back link: an owner-pointer segment's owner.
template <class Segment>
struct least_segment_link_bytes {
    static constexpr std::size_t value = 0;
};

template <class T, std::int32_t Capacity>
struct least_segment_link_bytes<linked_list::segmented_linked_list_segment_customsize__with_container_obj_ptr__base1<T, Capacity>> {
    static constexpr std::size_t value = null_pointer_bytes;
};

// What one segment item of a list asks of a load: its memory, and the least file bytes of the item,
// of each back link, and of each used slot.
struct segment_needs {
    std::size_t item_memory;
    std::int32_t capacity;
    // First pass: the item's pointer record and its element count. Second pass: the back link of
    // every item but the first (a reference), the first's (the null tag), and any further links.
    std::size_t item_record;
    std::size_t item_links;
    std::size_t slot_record;
    std::size_t slot_links;
};

template <class Segment>
segment_needs segment_needs_of(std::size_t item_memory) noexcept {
    using slot = least_slot_bytes<typename Segment::value_type>;
    return {item_memory,
            Segment::capacity,
            pointer_record_bytes + element_count_bytes,
            least_segment_link_bytes<Segment>::value,
            slot::record,
            slot::links};
}

}  // namespace persistence
