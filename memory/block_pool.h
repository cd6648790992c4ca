#pragma once
// The block pool: 4096-byte blocks cut from 1 MiB regions of committed memory. Regions with free
// blocks wait on a stack; blocks are taken from the current region, from its highest free index
// down, and a released block is the next one its region hands out. A release puts its region on
// top of the stack when the region had no free block, and a region leaves the stack when its last
// free block is taken, so every region that has served a block is on the stack while it has a free
// one. The pool grows by a region only when no such region is left, and never shrinks; its
// regions' memory stays committed until the process ends.
// Not locked itself: the memory manager calls it under "memory_manager_semaphore".

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "memory/pool_address_span.h"
#include "memory/pool_block_size.h"
#include "memory/pool_record_allocator.h"
#include "memory/pool_region.h"

class block_pool {
 public:
    static constexpr std::uint32_t region_bytes = 1u << 20;
    static constexpr std::uint32_t block_bytes = pool_block_bytes;
    static constexpr std::uint8_t block_bits = pool_block_alignment_bits;
    static constexpr std::uint32_t blocks_per_region = region_bytes / block_bytes;

    // One region, which becomes current; its span is entered in `span`.
    // Throws std::bad_alloc when the system or the heap refuses.
    explicit block_pool(pool_address_span& span = the_pool_address_span);
    // Frees every region record; the regions' memory stays committed.
    ~block_pool();
    block_pool(const block_pool&) = delete;
    block_pool& operator=(const block_pool&) = delete;

    // Makes regions until the stack holds `region_count`; a new region becomes current when the
    // current one has no free block. Throws std::bad_alloc when the system or the heap refuses; the
    // regions made before the failure stay.
    void grow(std::size_t region_count);

    // A free block, making a region when the stack is empty. Throws std::bad_alloc when that fails.
    void* allocate_block();

    // Takes back `address` when it lies inside one of the pool's regions and returns true; returns
    // false for every other address. Throws std::bad_alloc, keeping the block, when the stack cannot grow.
    // REQUIRES: an address inside a region is a block that the pool handed out.
    bool release_block(void* address);

    // The region with the greatest base not above `address`, or nullptr.
    pool_region* find_region(const void* address) const noexcept;

    std::size_t region_count() const noexcept { return regions_by_base_.size(); }
    std::size_t stack_size() const noexcept { return stack_.size(); }

 private:
    template <typename T>
    using record_vector = std::vector<T, pool_record_allocator<T>>;
    using region_map = std::map<const char*, pool_region*, std::less<const char*>,
                                pool_record_allocator<std::pair<const char* const, pool_region*>>>;

    pool_region* make_region();
    void take_current_from_stack();
    void unstack_spent_current() noexcept;
    void make_room_on_stack();
    static void destroy_region(pool_region* region) noexcept;

    pool_address_span& span_;
    record_vector<pool_region*> stack_;
    region_map regions_by_base_;
    pool_region* current_ = nullptr;
};

// The program's block pool; null until memory_manager::startup and after memory_manager::shutdown.
extern block_pool* the_block_pool;
