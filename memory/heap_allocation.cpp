#include "memory/heap_allocation.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

void* run_time_aligned_allocate(std::size_t size, std::size_t alignment) {
    // The run time's plain allocation is already aligned this far.
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* block = nullptr;
    if (posix_memalign(&block, alignment, size) != 0) return nullptr;
    return block;
}

void sleep_milliseconds(unsigned milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

heap_backend current_backend{run_time_aligned_allocate, sleep_milliseconds};

}  // namespace

heap_backend system_heap_backend() noexcept { return {run_time_aligned_allocate, sleep_milliseconds}; }

heap_backend replace_heap_backend(heap_backend backend) noexcept {
    const heap_backend previous = current_backend;
    current_backend = backend;
    return previous;
}

void* allocate_from_heap(std::size_t size, std::size_t alignment) noexcept {
    for (int attempt = 1;; ++attempt) {
        void* block = current_backend.try_allocate(size, alignment);
        if (attempt == heap_allocation_tries) return block;
        if (attempt >= first_pausing_try) current_backend.pause(heap_retry_pause_ms);
        if (block != nullptr) return block;
    }
}

void release_to_heap(void* block) noexcept { std::free(block); }
