#pragma once
// Test support: counts the memory manager's requests to the heap while it is installed, so that a
// test can show a computation allocating nothing, and notes the network lock's hold count of the
// requesting thread at the last request. Every block is still a real heap block. Only the
// installing thread may allocate meanwhile, and nothing between installation and removal may rely
// on gtest allocating (check the count after the scope).

#include <cstddef>

#include "memory/heap_allocation.h"
#include "memory/myFlexiSemaphore_instance.h"

class allocation_counter {
public:
    allocation_counter() : previous_(replace_heap_backend({count_and_allocate, system_heap_backend().pause})) {
        requests_ = 0;
        lock_holds_at_last_request_ = 0;
    }
    ~allocation_counter() { replace_heap_backend(previous_); }
    allocation_counter(const allocation_counter&) = delete;
    allocation_counter& operator=(const allocation_counter&) = delete;

    static int requests() { return requests_; }
    static int lock_holds_at_last_request() { return lock_holds_at_last_request_; }

private:
    static void* count_and_allocate(std::size_t size, std::size_t alignment) {
        ++requests_;
        lock_holds_at_last_request_ = allocation_mode::current().lock_depth[myFlexiSemaphore_instance.slotId];
        return system_heap_backend().try_allocate(size, alignment);
    }

    inline static int requests_ = 0;
    inline static int lock_holds_at_last_request_ = 0;
    heap_backend previous_;
};
