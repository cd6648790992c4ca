#pragma once
// A float's 32-bit pattern and the float of a pattern, copied bit for bit: the value layer tests
// signs, -0.0, denormals and NaNs on the patterns, where a float comparison would not tell them apart.

#include <cstdint>
#include <cstring>

inline std::uint32_t bits_of(float x) {
    std::uint32_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

inline float float_from_bits(std::uint32_t bits) {
    float x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}
