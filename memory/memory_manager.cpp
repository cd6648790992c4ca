#include "memory/memory_manager.h"

#include <cstdlib>
#include <new>

#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "memory/heap_allocation.h"
#include "memory/memory_manager_semaphore.h"
#include "memory/pool_address_span.h"
#include "platform/compiler_features.h"

namespace memory_manager {
namespace {

// Set while the calling thread holds "memory_manager_semaphore".
thread_local CONSTANT_INITIALISED bool inside_pool = false;

bool shutdown_registered = false;

// Holds "memory_manager_semaphore" for one use of the pool.
class pool_lock_hold {
 public:
    pool_lock_hold() {
        memory_manager_semaphore.wait(mySemaphore::waitWithoutLimit, 0);
        inside_pool = true;
    }
    // A lock that cannot be given back would stop every later pool user: ending at once is better.
    ~pool_lock_hold() noexcept {
        inside_pool = false;
        memory_manager_semaphore.release();
    }
    pool_lock_hold(const pool_lock_hold&) = delete;
    pool_lock_hold& operator=(const pool_lock_hold&) = delete;
};

}  // namespace

namespace detail {

void* allocate_pool_request(allocation_mode& mode, std::size_t size) noexcept {
    void* block = allocate_pool_block();
    if (mode.keep_pool == 0) mode.use_pool = 0;
    if (block != nullptr) return block;
    // Without a pool the caller still gets a block of the pool's shape.
    return allocate_from_heap(size, pool_block_bytes);
}

void* allocate_after_failed_try(std::size_t size, std::size_t alignment) noexcept {
    void* block = retry_heap(size, alignment);
    if (block != nullptr || size > pool_block_bytes || alignment > pool_block_bytes) return block;
    return allocate_pool_block();
}

void release_block_aligned(void* pointer) noexcept {
    if (!the_pool_address_span.may_contain(pointer) || !release_pool_block(pointer)) {
        release_to_heap(pointer);
    }
}

}  // namespace detail

void startup() {
    if (the_block_pool != nullptr) return;
    void* place = allocate(sizeof(block_pool), alignof(block_pool));
    if (place == nullptr) throw std::bad_alloc();
    try {
        pool_lock_hold hold;
        the_block_pool = new (place) block_pool();
    } catch (...) {
        release(place);
        throw;
    }
    {
        pool_lock_hold hold;
        the_block_pool->grow(startup_region_count);
    }
    if (!shutdown_registered) {
        std::atexit(shutdown);
        shutdown_registered = true;
    }
}

void shutdown() noexcept {
    block_pool* pool = the_block_pool;
    if (pool == nullptr) return;
    the_block_pool = nullptr;
    pool->~block_pool();
    release(pool);
}

void* allocate_pool_block() noexcept {
    block_pool* pool = the_block_pool;
    if (pool == nullptr || inside_pool) return nullptr;
    allocation_mode& mode = allocation_mode::current();
    const std::uint8_t requested_pool = mode.use_pool;
    mode.use_pool = 0;
    void* block = nullptr;
    try {
        pool_lock_hold hold;
        block = pool->allocate_block();
    } catch (...) {
        // The pool could not grow, or its lock failed: the caller falls back or fails.
    }
    mode.use_pool = requested_pool;
    return block;
}

bool release_pool_block(void* address) noexcept {
    block_pool* pool = the_block_pool;
    // After shutdown, or inside the pool itself, a block cannot be taken back; it stays out of use
    // rather than reach the heap's release.
    if (pool == nullptr || inside_pool) return the_pool_address_span.may_contain(address);
    try {
        pool_lock_hold hold;
        return pool->release_block(address);
    } catch (...) {
        // The region kept the block though its stack could not note it, or the lock failed: either
        // way the block stays out of use rather than reach the heap's release.
        return true;
    }
}

std::uint8_t use_pool_flag() noexcept { return allocation_mode::current().use_pool; }

}  // namespace memory_manager
