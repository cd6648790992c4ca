#include "platform/random15.h"

#include <atomic>
#include <cstdint>

namespace platform {
namespace {

constexpr std::uint32_t multiplier = 1103515245u;
constexpr std::uint32_t increment = 12345u;
// The result is bits 16..30 of the state: the low bits of such a generator repeat with short periods.
constexpr int result_shift = 16;
constexpr std::uint32_t initial_seed = 1u;

std::atomic<std::uint32_t> state{initial_seed};

std::uint32_t next_state(std::uint32_t current) { return current * multiplier + increment; }

}  // namespace

void seed_random15(unsigned seed) { state.store(seed, std::memory_order_relaxed); }

int random15() {
    std::uint32_t current = state.load(std::memory_order_relaxed);
    std::uint32_t advanced = next_state(current);
    while (!state.compare_exchange_weak(current, advanced, std::memory_order_relaxed)) {
        advanced = next_state(current);
    }
    return static_cast<int>((advanced >> result_shift) & static_cast<std::uint32_t>(random15_max));
}

}  // namespace platform
