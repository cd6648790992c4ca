#pragma once
// Bit-exact views of floats for the value tests.

#include <cstdint>
#include <ostream>

#include "values/cell_value.h"
#include "values/float_bit_pattern.h"

// A value's two fields as bit patterns, so that -0.0, NaN and denormals compare exactly.
struct value_bits {
    std::uint32_t sum;
    std::uint32_t weight;
    bool operator==(const value_bits& other) const { return sum == other.sum && weight == other.weight; }
    bool operator!=(const value_bits& other) const { return !(*this == other); }
};

inline value_bits bits_of(const ai::cell_value& value) { return {bits_of(value.sum), bits_of(value.weight)}; }
inline value_bits bits_of(float sum, float weight) { return {bits_of(sum), bits_of(weight)}; }

inline std::ostream& operator<<(std::ostream& out, const value_bits& bits) {
    return out << std::hex << "{0x" << bits.sum << ", 0x" << bits.weight << "}" << std::dec;
}
