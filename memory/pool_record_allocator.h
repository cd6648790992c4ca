#pragma once
// Allocator of the block pool's own records (its vectors and its map). They come from the ordinary
// heap directly, never through the global allocation: the pool works under a lock that is not
// re-entrant, and a request through the global allocation could fall back to the pool itself.

#include <cstddef>
#include <new>

#include "memory/heap_allocation.h"

template <typename T>
struct pool_record_allocator {
    using value_type = T;

    pool_record_allocator() noexcept = default;
    template <typename U>
    pool_record_allocator(const pool_record_allocator<U>&) noexcept {}

    // Throws std::bad_alloc when the heap refuses every try.
    T* allocate(std::size_t count) {
        if (count > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
        void* block = allocate_from_heap(count * sizeof(T), alignof(T));
        if (block == nullptr) throw std::bad_alloc();
        return static_cast<T*>(block);
    }

    void deallocate(T* block, std::size_t) noexcept { release_to_heap(block); }
};

template <typename T, typename U>
bool operator==(const pool_record_allocator<T>&, const pool_record_allocator<U>&) noexcept { return true; }
template <typename T, typename U>
bool operator!=(const pool_record_allocator<T>&, const pool_record_allocator<U>&) noexcept { return false; }
