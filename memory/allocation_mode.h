#pragma once
// The calling thread's allocation mode: how its next allocation and release are placed (an alignment
// of the heap, or a block of the block pool), and the hold counts of its re-entrant locks.
// Only its own thread touches a record, so nothing guards it. Every thread starts from the template
// values below; the record is constant-initialised and trivially destructible, so it is usable before
// main, inside operator new and while a thread ends.

#include <cstdint>
#include <type_traits>

#include "platform/compiler_features.h"

struct allocation_mode {
    // Alignment of an ordinary request when nobody asks for another.
    static constexpr std::int32_t default_alignment = 4;
    // The re-entrant locks that one process can make.
    static constexpr int lock_slot_count = 256;

    // Nonzero: the next request of at most one pool block takes a block of the block pool.
    std::uint8_t use_pool = 0;
    // The pool exponent that list releases and pool-placed loads announce (12, or 0 for none). A
    // release finds its pool block by the address alone, so nothing decides by this field.
    std::uint8_t pool_block_bits = 0;
    // Alignment in bytes of the next ordinary request, a power of two.
    std::int32_t alignment = default_alignment;
    // Nonzero: `use_pool` stays set after a pool block was handed out.
    std::uint8_t keep_pool = 0;
    // Nonzero: `alignment` stays as set after a request.
    std::uint8_t keep_alignment = 0;
    // The pool request that a list load hands on to the loads nested in it (0 or 12).
    std::uint8_t load_pool_bits = 0;
    // Raised by one by each pool-placed list load.
    std::int32_t load_depth = 0;
    // Hold counts of the re-entrant locks, indexed by their slot id.
    std::int32_t lock_depth[lock_slot_count] = {};

    // The calling thread's record.
    static allocation_mode& current() noexcept;
};

static_assert(std::is_trivially_destructible<allocation_mode>::value,
              "the record must outlive every allocation of an ending thread");

// Inline so that every user sees the constant initialiser and reaches the record without a wrapper
// call; the mark turns a dynamic initialiser into a compile error.
inline thread_local CONSTANT_INITIALISED allocation_mode this_thread_allocation_mode;

inline allocation_mode& allocation_mode::current() noexcept { return this_thread_allocation_mode; }
