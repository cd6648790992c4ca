#include "memory/heap_allocation.h"

#include <chrono>
#include <thread>

#include "platform/compiler_features.h"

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

void run_time_release(void* block) { std::free(block); }

constexpr heap_backend system_backend{run_time_aligned_allocate, sleep_milliseconds, run_time_release};

// Constant-initialised, so that requests made before main already find it.
CONSTANT_INITIALISED heap_backend installed_backend = system_backend;

}  // namespace

namespace heap_detail {

bool heap_replaced = false;

void* try_installed_heap(std::size_t size, std::size_t alignment) noexcept {
    return installed_backend.try_allocate(size, alignment);
}

void release_to_installed_heap(void* block) noexcept { installed_backend.release(block); }

}  // namespace heap_detail

// Every try from the first pausing one up to the last but one pauses, successful or not.
void* retry_heap(std::size_t size, std::size_t alignment) noexcept {
    for (int attempt = first_pausing_try;; ++attempt) {
        void* block = installed_backend.try_allocate(size, alignment);
        if (attempt == heap_allocation_tries) return block;
        installed_backend.pause(heap_retry_pause_ms);
        if (block != nullptr) return block;
    }
}

heap_backend system_heap_backend() noexcept { return system_backend; }

heap_backend replace_heap_backend(heap_backend backend) noexcept {
    if (backend.release == nullptr) backend.release = system_backend.release;
    const heap_backend previous = installed_backend;
    installed_backend = backend;
    heap_detail::heap_replaced =
        backend.try_allocate != system_backend.try_allocate || backend.release != system_backend.release;
    return previous;
}
