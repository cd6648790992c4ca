#pragma once
// How the network file's save and load handle the calling thread's allocation mode: whether they
// end normally or by an exception, they leave no pool request armed and no pool release announced,
// so that nothing the thread allocates afterwards lands in the block pool by accident; and what the
// load notes for itself never lands there either.

#include <cstdint>

#include "memory/allocation_mode.h"

namespace persistence {

// Clears every pool field of the calling thread's mode when the scope ends.
class pool_mode_reset {
public:
    pool_mode_reset() = default;
    ~pool_mode_reset() {
        allocation_mode& mode = allocation_mode::current();
        mode.use_pool = 0;
        mode.keep_pool = 0;
        mode.pool_block_bits = 0;
        mode.load_pool_bits = 0;
    }
    pool_mode_reset(const pool_mode_reset&) = delete;
    pool_mode_reset& operator=(const pool_mode_reset&) = delete;
};

// Switches the calling thread's pool request off while the scope lasts and back as it was when it
// ends: for the allocations that the request, armed for an object the archive makes, is not for.
class pool_request_pause {
public:
    pool_request_pause() : mode_(allocation_mode::current()), use_pool_(mode_.use_pool) { mode_.use_pool = 0; }
    ~pool_request_pause() { mode_.use_pool = use_pool_; }
    pool_request_pause(const pool_request_pause&) = delete;
    pool_request_pause& operator=(const pool_request_pause&) = delete;

private:
    allocation_mode& mode_;
    std::uint8_t use_pool_;
};

// For a load: every allocation 16-byte aligned while the scope lasts; the thread's alignment fields
// are put back and the pool fields cleared when it ends.
class load_allocation_mode : pool_mode_reset {
public:
    static constexpr std::int32_t load_alignment = 16;

    load_allocation_mode() : mode_(allocation_mode::current()), alignment_(mode_.alignment), keep_(mode_.keep_alignment) {
        mode_.alignment = load_alignment;
        mode_.keep_alignment = 1;
    }
    ~load_allocation_mode() {
        mode_.alignment = alignment_;
        mode_.keep_alignment = keep_;
    }
    load_allocation_mode(const load_allocation_mode&) = delete;
    load_allocation_mode& operator=(const load_allocation_mode&) = delete;

private:
    allocation_mode& mode_;
    std::int32_t alignment_;
    std::uint8_t keep_;
};

}  // namespace persistence
