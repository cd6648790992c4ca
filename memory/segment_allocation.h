#pragma once
// Obtaining and giving back the memory of one segment item. A segment item is requested from the
// global allocation at the alignment its elements need, with the thread's previous alignment put back
// afterwards; every slot is constructed when the item is made and destroyed when it is released.
// The request bracket decides, per list, whether the item is a block of the block pool; the release
// bracket only announces it, since a release finds a pool block by its address. Both write the
// list's pool value before the call and 0 after it, whatever the field held before.

#include <cstdint>
#include <new>

#include "memory/allocation_mode.h"
#include "memory/memory_manager.h"

namespace linked_list {

// Sets the calling thread's request alignment for the lifetime of the scope, then puts back the
// value it found.
class alignment_scope {
public:
    explicit alignment_scope(std::int32_t alignment) noexcept
        : mode_(allocation_mode::current()), previous_(mode_.alignment) {
        mode_.alignment = alignment;
    }
    ~alignment_scope() { mode_.alignment = previous_; }
    alignment_scope(const alignment_scope&) = delete;
    alignment_scope& operator=(const alignment_scope&) = delete;

private:
    allocation_mode& mode_;
    std::int32_t previous_;
};

// One pool field of the calling thread's mode := the list's pool value for the scope, 0 after it.
template <std::uint8_t allocation_mode::*Field>
class pool_field_bracket {
public:
    explicit pool_field_bracket(std::uint8_t pool_value) noexcept { allocation_mode::current().*Field = pool_value; }
    ~pool_field_bracket() { allocation_mode::current().*Field = 0; }
    pool_field_bracket(const pool_field_bracket&) = delete;
    pool_field_bracket& operator=(const pool_field_bracket&) = delete;
};

// Around a segment request: `use_pool`.
using pool_request_bracket = pool_field_bracket<&allocation_mode::use_pool>;
// Around a segment release: `pool_block_bits`, which the release does not consult.
using pool_release_bracket = pool_field_bracket<&allocation_mode::pool_block_bits>;

// The alignment at which items of type Item are requested.
template <class Item>
constexpr std::int32_t segment_request_alignment = static_cast<std::int32_t>(alignof(Item));

// A new item with every slot constructed, from the global allocation under the thread's current
// pool mode. Throws std::bad_alloc when no memory is left. When an element constructor throws, the
// slots built so far are destroyed, the memory goes back where it came from, and the exception
// propagates.
template <class Item>
Item* allocate_segment_item() {
    alignment_scope alignment(segment_request_alignment<Item>);
    void* block = memory_manager::allocate(sizeof(Item));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    try {
        return ::new (block) Item;
    } catch (...) {
        // A release finds the pool or the heap by the address, so a pool block goes back to the pool.
        memory_manager::release(block);
        throw;
    }
}

// Destroys every slot of `item` and gives its memory back under the thread's current pool mode.
template <class Item>
void release_segment_item(Item* item) noexcept {
    alignment_scope alignment(segment_request_alignment<Item>);
    item->~Item();
    memory_manager::release(item);
}

}  // namespace linked_list
