#pragma once
// The ordinary heap under the memory manager: the run time's aligned allocation, asked again after a
// failure as the retry rule says, and its release. The heap itself can be replaced, so that a test
// can make it fail, count the pauses between tries and see what reaches the release.

#include <cstddef>
#include <cstdlib>

// Tries of one request before the heap gives up.
constexpr int heap_allocation_tries = 100;
// The first try after which the heap pauses before it answers.
constexpr int first_pausing_try = 2;
// The pause after a try, in milliseconds.
constexpr unsigned heap_retry_pause_ms = 1;

struct heap_backend {
    // One try: `size` bytes aligned to `alignment` (a power of two), or nullptr.
    void* (*try_allocate)(std::size_t size, std::size_t alignment);
    // Waits `milliseconds`.
    void (*pause)(unsigned milliseconds);
    // Gives back a block of `try_allocate`, or of the run time's heap; nullptr does nothing.
    // A backend without one releases through the run time.
    void (*release)(void* block) = nullptr;
};

// The run time's aligned heap and a real sleep.
heap_backend system_heap_backend() noexcept;

// Makes `backend` the heap of every later request and release and returns the one it replaces.
// Blocks handed out before go to the replacement's release, and blocks it handed out go to the
// run time's release once it is gone, so a replacement hands out and takes back the run time's blocks.
// REQUIRES: no other thread allocates or releases meanwhile.
heap_backend replace_heap_backend(heap_backend backend) noexcept;

namespace heap_detail {
// True while a replacement of the system heap is installed.
extern bool heap_replaced;
// A try through the installed heap.
void* try_installed_heap(std::size_t size, std::size_t alignment) noexcept;
// A release through the installed heap.
void release_to_installed_heap(void* block) noexcept;
}  // namespace heap_detail

// The first try of a request. Inline, with the run time's plain allocation called directly where its
// own alignment suffices, because every allocation of the program passes here.
inline void* first_heap_try(std::size_t size, std::size_t alignment) noexcept {
    if (alignment <= alignof(std::max_align_t) && !heap_detail::heap_replaced) return std::malloc(size);
    return heap_detail::try_installed_heap(size, alignment);
}

// The tries after a failed `first_heap_try` of the same request, as `allocate_from_heap` makes them.
void* retry_heap(std::size_t size, std::size_t alignment) noexcept;

// Asks the heap up to `heap_allocation_tries` times for `size` bytes aligned to `alignment`; after
// try k, from k = `first_pausing_try` up to the try before the last, pauses `heap_retry_pause_ms`
// whether or not that try succeeded. Returns nullptr when every try failed.
inline void* allocate_from_heap(std::size_t size, std::size_t alignment) noexcept {
    void* block = first_heap_try(size, alignment);
    return block != nullptr ? block : retry_heap(size, alignment);
}

// Gives a block of `allocate_from_heap` back to the heap; nullptr does nothing. Inline, with the run
// time's release called directly, because every release of the program passes here.
inline void release_to_heap(void* block) noexcept {
    if (!heap_detail::heap_replaced) {
        std::free(block);
        return;
    }
    heap_detail::release_to_installed_heap(block);
}
