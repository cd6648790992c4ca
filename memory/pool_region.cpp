#include "memory/pool_region.h"

#include <algorithm>
#include <new>

#include "platform/compiler_features.h"
#include "platform/virtual_memory.h"

#if ADDRESS_SANITIZER_BUILD
#include <sanitizer/asan_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sanitizer/lsan_interface.h>

#include <cstdio>
#include <cstdlib>
#endif

namespace {

// Under AddressSanitizer a free block is poisoned, so that a use after release is reported as it
// would be for the heap. The leak checker scans only the heap, stacks and static data for live
// pointers; a heap object that only a pool block points to would otherwise be reported as leaked.
// A region joins the scan when it first hands out a block, so that the checker does not read the
// whole committed pool, almost all of it untouched, at every exit.
// Without the sanitizer all three do nothing.
#if ADDRESS_SANITIZER_BUILD
void mark_unusable(void* address, std::size_t bytes) noexcept { ASAN_POISON_MEMORY_REGION(address, bytes); }
void mark_usable(void* address, std::size_t bytes) noexcept { ASAN_UNPOISON_MEMORY_REGION(address, bytes); }
void scan_for_live_pointers(const void* base, std::size_t bytes) noexcept { __lsan_register_root_region(base, bytes); }
#else
void mark_unusable(void*, std::size_t) noexcept {}
void mark_usable(void*, std::size_t) noexcept {}
void scan_for_live_pointers(const void*, std::size_t) noexcept {}
#endif

}  // namespace

pool_region::pool_region(std::uint32_t block_count, std::uint32_t block_bytes)
    : block_count_(block_count), block_bytes_(block_bytes) {
    free_blocks_.reserve(block_count);
    for (std::uint32_t index = 0; index < block_count; ++index) free_blocks_.push_back(index);

    void* reserved = platform::reserve_address_space(byte_count());
    if (reserved == nullptr) throw std::bad_alloc();
    if (!platform::commit_address_space(reserved, byte_count())) {
        platform::release_address_space(reserved, byte_count());
        throw std::bad_alloc();
    }
    base_ = static_cast<char*>(reserved);
    mark_unusable(base_, byte_count());
}

char* pool_region::take_block() noexcept {
    const std::uint32_t index = free_blocks_.back();
    free_blocks_.pop_back();
    char* block = base_ + std::size_t{index} * block_bytes_;
    mark_usable(block, block_bytes_);
    if (!handed_out_a_block_) scan_for_live_pointers(base_, byte_count());
    handed_out_a_block_ = true;
    return block;
}

void pool_region::return_block(void* address) noexcept {
    const auto offset = static_cast<std::size_t>(static_cast<char*>(address) - base_);
    const auto index = static_cast<std::uint32_t>(offset / block_bytes_);
    check_handed_out(index);
    mark_unusable(address, block_bytes_);
    free_blocks_.push_back(index);
}

// A block released twice would be handed out to two owners. The search costs a walk of the free
// list, so only the sanitizer build makes it, and stops there as the sanitizer does for the heap.
#if ADDRESS_SANITIZER_BUILD
void pool_region::check_handed_out(std::uint32_t index) const noexcept {
    if (std::find(free_blocks_.begin(), free_blocks_.end(), index) == free_blocks_.end()) return;
    std::fprintf(stderr, "ERROR: pool block %p released while it is already free\n",
                 static_cast<void*>(base_ + std::size_t{index} * block_bytes_));
    __sanitizer_print_stack_trace();
    std::abort();
}
#else
void pool_region::check_handed_out(std::uint32_t) const noexcept {}
#endif

void pool_region::discard_memory() noexcept {
    mark_usable(base_, byte_count());
    platform::release_address_space(base_, byte_count());
    base_ = nullptr;
}
