/*
 * Counts an address's low zero bits; null returns 0 because the builtin is undefined for zero.
 */
#include "memory/count_trailing_zero_bits.h"

std::uint8_t count_trailing_zero_bits(const void* address) noexcept {
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    if (bits == 0) return 0;
    return static_cast<std::uint8_t>(__builtin_ctzll(bits));
}
