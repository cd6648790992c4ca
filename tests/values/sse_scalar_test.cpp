/*
 * Tests sse_scalar, a wrapper over a four-lane SSE register: the scalar forms work on lane 0 and
 * must leave lanes 1 to 3 zero, while the four-lane forms work on every lane. Lanes are read back
 * as raw bits so signed zeros compare exactly.
 */
#include "values/sse_scalar.h"

#include <gtest/gtest.h>

#include "float_bits.h"

namespace {

struct four_lanes {
    std::uint32_t lane[4];
};

// Stores all four lanes unaligned and reads them back as bit patterns.
four_lanes lanes_of(sse_scalar value) {
    four_lanes result;
    _mm_storeu_ps(reinterpret_cast<float*>(result.lane), value.lanes);
    return result;
}

// Lane 0 of a is -0, a lone sign bit, so and with 3.0 gives 0 and andnot, not a and b, gives back
// 3.0.
TEST(SseScalar, ScalarFormsWorkOnLaneZeroAndClearTheRest) {
    const sse_scalar a{_mm_setr_ps(-0.0f, 5.0f, 6.0f, 7.0f)};
    const sse_scalar b{_mm_setr_ps(3.0f, 8.0f, 9.0f, 10.0f)};
    const struct {
        const char* behaviour;
        sse_scalar result;
        std::uint32_t lane0;
    } cases[] = {
        {"abs clears the sign", sse_scalar::abs(a), 0x00000000},
        {"negate of +0 gives -0", sse_scalar::negate(sse_scalar::from_float(0.0f)), 0x80000000},
        {"square", sse_scalar::square(b), bits_of(9.0f)},
        {"bit_or", sse_scalar::bit_or(a, b), 0x80000000 | bits_of(3.0f)},
        {"bit_and", sse_scalar::bit_and(a, b), 0x00000000},
        {"bit_xor", sse_scalar::bit_xor(a, b), 0x80000000 | bits_of(3.0f)},
        {"bit_andnot", sse_scalar::bit_andnot(a, b), bits_of(3.0f)},
    };
    for (const auto& c : cases) {
        const four_lanes lanes = lanes_of(c.result);
        EXPECT_EQ(lanes.lane[0], c.lane0) << c.behaviour;
        EXPECT_EQ(lanes.lane[1] | lanes.lane[2] | lanes.lane[3], 0u) << c.behaviour;
    }
}

TEST(SseScalar, FourLaneForms) {
    const sse_scalar a{_mm_setr_ps(0.0f, -2.0f, 3.0f, -0.0f)};
    // Unlike negate, negate4 turns both +0 and -0 into +0, as subtracting from zero would, while
    // -2 becomes 2.
    const four_lanes negated = lanes_of(sse_scalar::negate4(a));
    EXPECT_EQ(negated.lane[0], 0u);
    EXPECT_EQ(negated.lane[1], bits_of(2.0f));
    EXPECT_EQ(negated.lane[3], 0u);
    EXPECT_EQ(lanes_of(sse_scalar::square4(a)).lane[2], bits_of(9.0f));
    // mask4 keeps only the bits of each lane that are set in 0x4F000000.
    EXPECT_EQ(lanes_of(sse_scalar::mask4(a)).lane[1], bits_of(-2.0f) & 0x4F000000u);
}

}  // namespace
