#pragma once
// The program's global allocation: every operator new and delete of every executable comes here.
// A request follows the calling thread's allocation_mode: a block of the block pool when `use_pool`
// is set and the request fits a block, otherwise the ordinary heap at the mode's alignment with the
// heap's retry rule, falling back to a pool block for a request that fits one. A release goes to the
// pool exactly when the address is a block of a pool region, and to the heap otherwise.
// Usable before main (the pool then does not exist yet), from every thread, and at thread exit.

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "memory/allocation_mode.h"
#include "memory/count_trailing_zero_bits.h"
#include "memory/heap_allocation.h"
#include "memory/pool_block_size.h"

namespace memory_manager {

namespace detail {
void* allocate_pool_request(allocation_mode& mode, std::size_t size) noexcept;
void* allocate_after_failed_try(std::size_t size, std::size_t alignment) noexcept;
void release_block_aligned(void* pointer) noexcept;
}  // namespace detail

// `size` bytes aligned to the calling thread's `alignment` (at least `alignment_at_least`), or a
// pool block; see above. `alignment` goes back to its default afterwards unless `keep_alignment` is
// set, and `use_pool` is cleared after a pool block unless `keep_pool` is set.
// Returns nullptr when the request cannot be served.
// Inline up to the first heap try, since every allocation of the program passes here.
inline void* allocate(std::size_t size, std::size_t alignment_at_least) noexcept {
    allocation_mode& mode = allocation_mode::current();
    const std::size_t alignment = std::max(static_cast<std::size_t>(mode.alignment), alignment_at_least);
    if (mode.keep_alignment == 0) mode.alignment = allocation_mode::default_alignment;
    if (mode.use_pool != 0 && size <= pool_block_bytes && alignment <= pool_block_bytes) {
        return detail::allocate_pool_request(mode, size);
    }
    void* block = first_heap_try(size, alignment);
    return block != nullptr ? block : detail::allocate_after_failed_try(size, alignment);
}

inline void* allocate(std::size_t size) noexcept { return allocate(size, 0); }

// Gives `pointer` back to the pool or to the heap; nullptr does nothing.
// REQUIRES: `pointer` came from `allocate`.
inline void release(void* pointer) noexcept {
    // Pool blocks start on block boundaries; an address off every boundary is the heap's.
    if (count_trailing_zero_bits(pointer) < pool_block_alignment_bits) {
        release_to_heap(pointer);
        return;
    }
    detail::release_block_aligned(pointer);
}

// Makes the block pool with `startup_region_count` regions and registers `shutdown` at exit.
// Throws std::bad_alloc when the system refuses the memory, myException when the pool's lock fails.
// REQUIRES: the first call of main, before any other thread starts; later calls do nothing.
void startup();

// Frees the pool's records. Afterwards a released address that might be a pool block (one on a block
// boundary inside the pool's span) is kept out of use until the process ends.
// REQUIRES: no other thread runs.
void shutdown() noexcept;

// A pool block taken under "memory_manager_semaphore", with the thread's `use_pool` cleared while the
// pool works. Returns nullptr when there is no pool, when the pool cannot grow, or when the calling
// thread is already inside the pool (a heap failure there must not wait for its own lock).
void* allocate_pool_block() noexcept;

// Gives `address` back to the pool under "memory_manager_semaphore"; false when it is not the pool's.
// A block that cannot be taken back (no pool any more, a failed lock) is kept out of use: true.
bool release_pool_block(void* address) noexcept;

// The calling thread's `use_pool`.
std::uint8_t use_pool_flag() noexcept;

// Regions committed at start-up.
constexpr std::size_t startup_region_count = 64;

}  // namespace memory_manager
