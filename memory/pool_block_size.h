#pragma once
// The size of a block of the block pool, which every block address is aligned to.

#include <cstdint>

constexpr std::uint32_t pool_block_bytes = 4096;
// Trailing zero bits of every block address: the base-2 logarithm of `pool_block_bytes`.
constexpr std::uint8_t pool_block_alignment_bits = 12;
static_assert(std::uint32_t{1} << pool_block_alignment_bits == pool_block_bytes,
              "a block address ends in pool_block_alignment_bits zero bits");
