/*
 * Widening uses a separate load and store, which holds only because the pool's lock keeps
 * widenings apart; the release stores pair with may_contain's acquire loads.
 */
#include "memory/pool_address_span.h"

#include "platform/compiler_features.h"

CONSTANT_INITIALISED pool_address_span the_pool_address_span;

void pool_address_span::include(const void* base, std::size_t bytes) noexcept {
    const auto first = reinterpret_cast<std::uintptr_t>(base);
    const std::uintptr_t past_last = first + bytes;
    if (first < begin_.load(std::memory_order_relaxed)) begin_.store(first, std::memory_order_release);
    if (past_last > end_.load(std::memory_order_relaxed)) end_.store(past_last, std::memory_order_release);
}
