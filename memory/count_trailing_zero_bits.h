#pragma once
// The number of low zero bits of an address: the largest power of two that the address is aligned to.

#include <cstdint>

// Returns the trailing zero bits of `address`, 0 for a null address.
inline std::uint8_t count_trailing_zero_bits(const void* address) noexcept {
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    if (bits == 0) return 0;
    return static_cast<std::uint8_t>(__builtin_ctzll(bits));
}
