/*
 * Checks that count_trailing_zero_bits counts the zero bits below an address's lowest set bit.
 */
#include "memory/count_trailing_zero_bits.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

void* address(std::uintptr_t bits) { return reinterpret_cast<void*>(bits); }

TEST(count_trailing_zero_bits, counts_the_low_zero_bits_of_an_address) {
    // A null address, whose bits are all zero, yields 0 rather than the pointer's width.
    EXPECT_EQ(count_trailing_zero_bits(nullptr), 0);
    EXPECT_EQ(count_trailing_zero_bits(address(0x1001)), 0);
    EXPECT_EQ(count_trailing_zero_bits(address(0x7000)), 12);
    EXPECT_EQ(count_trailing_zero_bits(address(std::uintptr_t{1} << 40)), 40);
}

}  // namespace
