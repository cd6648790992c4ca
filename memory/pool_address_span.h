#pragma once
// The span of addresses that covers every region the block pool has ever made. It only widens, is
// read without a lock, and outlives the pool, so that a release can tell at once that an address is
// certainly not a pool block.

#include <atomic>
#include <cstddef>
#include <cstdint>

class pool_address_span {
 public:
    constexpr pool_address_span() noexcept = default;

    // Widens the span to cover `bytes` from `base`.
    // REQUIRES: the caller holds the pool's lock (widenings do not race with each other).
    void include(const void* base, std::size_t bytes) noexcept;

    // False when `address` lies outside every region ever made; true says only "perhaps".
    bool may_contain(const void* address) const noexcept {
        const auto bits = reinterpret_cast<std::uintptr_t>(address);
        return bits >= begin_.load(std::memory_order_acquire) && bits < end_.load(std::memory_order_acquire);
    }

 private:
    std::atomic<std::uintptr_t> begin_{UINTPTR_MAX};
    std::atomic<std::uintptr_t> end_{0};
};

// The span of the program's block pool.
extern pool_address_span the_pool_address_span;
