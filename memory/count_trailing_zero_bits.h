#pragma once
// The number of low zero bits of an address: how far apart the blocks are that it could start.

#include <cstdint>

// Returns the trailing zero bits of `address`, 0 for a null address.
std::uint8_t count_trailing_zero_bits(const void* address) noexcept;
