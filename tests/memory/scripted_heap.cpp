/*
 * Backs the tests' scripted heap. An installation swaps in try and pause functions that log each
 * call into scripted_heap, refuse the first failures_left tries, and pass later tries to the
 * system heap. Its destructor puts the previous backend back.
 */
#include "scripted_heap.h"

scripted_heap_log scripted_heap;

namespace {

void* scripted_try_allocate(std::size_t size, std::size_t alignment) {
    ++scripted_heap.tries;
    scripted_heap.last_alignment = alignment;
    if (scripted_heap.failures_left > 0) {
        --scripted_heap.failures_left;
        return nullptr;
    }
    return system_heap_backend().try_allocate(size, alignment);
}

void scripted_pause(unsigned milliseconds) { scripted_heap.paused_ms += milliseconds; }

}  // namespace

scripted_heap_installation::scripted_heap_installation(int failures)
    : previous_(replace_heap_backend({scripted_try_allocate, scripted_pause})) {
    scripted_heap = scripted_heap_log{};
    scripted_heap.failures_left = failures;
}

scripted_heap_installation::~scripted_heap_installation() { replace_heap_backend(previous_); }
