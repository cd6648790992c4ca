#pragma once
// One region of the block pool: a run of equal blocks in committed memory, with the indices of its
// free blocks kept as a stack (the last index is handed out first). The memory is never given back
// once the region is in use, also not when the record is destroyed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "memory/pool_record_allocator.h"

class pool_region {
 public:
    // Reserves and commits `block_count` × `block_bytes`; every block is free, indices 0 up to
    // `block_count` − 1 in increasing order. Throws std::bad_alloc when the system or the heap refuses.
    pool_region(std::uint32_t block_count, std::uint32_t block_bytes);
    pool_region(const pool_region&) = delete;
    pool_region& operator=(const pool_region&) = delete;

    char* base() const noexcept { return base_; }
    std::size_t byte_count() const noexcept { return std::size_t{block_count_} * block_bytes_; }
    bool has_free_block() const noexcept { return !free_blocks_.empty(); }
    std::size_t free_block_count() const noexcept { return free_blocks_.size(); }
    // True when `address` lies within the region's memory.
    bool contains(const void* address) const noexcept {
        const char* byte = static_cast<const char*>(address);
        return byte >= base_ && byte < base_ + byte_count();
    }

    // Pops the last free index i and returns base + i × block bytes.
    // REQUIRES: has_free_block().
    char* take_block() noexcept;

    // Pushes the index of the block at `address`. The sanitizer build reports a block that is
    // already free as a failure and ends the program, since it would be handed out twice.
    // REQUIRES: `address` is a block of this region that is handed out.
    void return_block(void* address) noexcept;

    // Whether the region has handed out a block since it was made.
    bool has_served_a_block() const noexcept { return handed_out_a_block_; }

    // Gives the memory back to the system.
    // REQUIRES: no block was ever handed out; the record is not used afterwards except to destroy it.
    void discard_memory() noexcept;

 private:
    char* base_ = nullptr;
    std::uint32_t block_count_;
    std::uint32_t block_bytes_;
    std::vector<std::uint32_t, pool_record_allocator<std::uint32_t>> free_blocks_;
    // Set at the first block handed out; from then on the leak checker scans the region.
    bool handed_out_a_block_ = false;

    void check_handed_out(std::uint32_t index) const noexcept;
};
