/*
 * Tests fixed-size float arrays laid out in aligned groups of four lanes. Each lane-wise operation
 * is compared bit for bit with the same operation done one float at a time. The sizes include some
 * that fill whole groups and some that leave padding lanes in the last group. Guard arrays, and
 * guard bits in the padding, show that no operation writes past its own N lanes. Division goes
 * through an approximate reciprocal, so expected quotients are built with approx_reciprocal rather
 * than with the division operator.
 */
#include "values/aligned_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "float_bits.h"
#include "values/numeric_helpers.h"

namespace {

using sse_vector::float_array;

// Written into every lane, padding included, before an operation; any lane that still holds it
// afterwards was not written.
constexpr std::uint32_t guard_bits = 0x7FA5A5A5;  // a NaN pattern no operation produces

// An array between two guard arrays of the same type; the guards must survive every operation.
template <int N>
struct guarded {
    // The three members sit next to each other, so a write past either end of value lands in a
    // guard array and shows up in guards_intact.
    float_array<N> before;
    float_array<N> value;
    float_array<N> after;

    // value is filled too, so that its padding lanes start out holding the guard.
    guarded() {
        for (float_array<N>* array : {&before, &value, &after}) {
            for (float& lane : array->elements) {
                lane = float_from_bits(guard_bits);
            }
        }
    }
    bool guards_intact() const {
        for (const float_array<N>* array : {&before, &after}) {
            for (float lane : array->elements) {
                if (bits_of(lane) != guard_bits) {
                    return false;
                }
            }
        }
        // The padding lanes of value run from N to the end of its last group. For N = 5 there are
        // two groups, so lanes 5 to 7 must still hold the guard.
        for (int i = N; i < float_array<N>::group_count * 4; ++i) {
            if (bits_of(value.elements[i]) != guard_bits) {
                return false;
            }
        }
        return true;
    }
};

// Lane i of the first operand: distinct, signed, non-integral values.
float first_lane(int i) { return 1.5f * static_cast<float>(i) - 7.25f; }
// Lane i of the second operand.
float second_lane(int i) { return 0.5f - 0.75f * static_cast<float>(i); }

// Value-initialised first, so padding lanes are zero; only lanes 0 to N-1 are set from lane.
template <int N>
float_array<N> filled(float (*lane)(int)) {
    float_array<N> array{};
    for (int i = 0; i < N; ++i) {
        array[i] = lane(i);
    }
    return array;
}

// The bitwise or of the two floats' bit patterns, which is the single-lane form of bit_or.
float or_lanes(float x, float y) { return float_from_bits(bits_of(x) | bits_of(y)); }

// Runs every lane-wise operation on N lanes and compares each lane with the single-lane result.
template <int N>
void check_lane_operations() {
    const float_array<N> a = filled<N>(first_lane);
    const float_array<N> b = filled<N>(second_lane);
    const float s = 3.0f;
    // divide and the *_divided forms multiply by this reciprocal instead of dividing by s, so the
    // expected lanes do the same in order to match bit for bit.
    const float r = approx_reciprocal(s);

    const struct {
        const char* name;
        void (*apply)(float_array<N>&, const float_array<N>&, const float_array<N>&);
        float (*expected)(float, float);
    } cases[] = {
        {"copy", [](float_array<N>& o, const float_array<N>& x, const float_array<N>&) { o.copy(x); },
         [](float x, float) { return x; }},
        {"add", [](float_array<N>& o, const float_array<N>& x, const float_array<N>& y) { o.add(x, y); },
         [](float x, float y) { return x + y; }},
        {"subtract", [](float_array<N>& o, const float_array<N>& x, const float_array<N>& y) { o.subtract(x, y); },
         [](float x, float y) { return x - y; }},
        {"multiply", [](float_array<N>& o, const float_array<N>& x, const float_array<N>& y) { o.multiply(x, y); },
         [](float x, float y) { return x * y; }},
        {"maximum", [](float_array<N>& o, const float_array<N>& x, const float_array<N>& y) { o.maximum(x, y); },
         [](float x, float y) { return x > y ? x : y; }},
        {"bit_or", [](float_array<N>& o, const float_array<N>& x, const float_array<N>& y) { o.bit_or(x, y); },
         or_lanes},
        {"scale", [](float_array<N>& o, const float_array<N>& x, const float_array<N>&) { o.scale(x, 3.0f); },
         [](float x, float) { return x * 3.0f; }},
    };
    for (const auto& c : cases) {
        guarded<N> out;
        c.apply(out.value, a, b);
        for (int i = 0; i < N; ++i) {
            // Bits are compared rather than values, so that NaNs, signed zeros and one-ulp
            // differences all count.
            EXPECT_EQ(bits_of(out.value[i]), bits_of(c.expected(a[i], b[i]))) << c.name << " lane " << i << " of " << N;
        }
        EXPECT_TRUE(out.guards_intact()) << c.name << " of " << N;
    }

    guarded<N> quotient;
    quotient.value.divide(a, s);
    guarded<N> sum;
    // add_divided divides its first operand and adds it to the second, so lane i is b[i] + a[i] *
    // r; subtract_divided gives b[i] - a[i] * r.
    sum.value = sse_vector::add_divided(a, b, s);
    guarded<N> difference;
    difference.value = sse_vector::subtract_divided(a, b, s);
    for (int i = 0; i < N; ++i) {
        EXPECT_EQ(bits_of(quotient.value[i]), bits_of(a[i] * r)) << "divide lane " << i << " of " << N;
        EXPECT_EQ(bits_of(sum.value[i]), bits_of(b[i] + a[i] * r)) << "add_divided lane " << i << " of " << N;
        EXPECT_EQ(bits_of(difference.value[i]), bits_of(b[i] - a[i] * r)) << "subtract_divided lane " << i;
    }
    EXPECT_TRUE(quotient.guards_intact());
}

TEST(AlignedArray, LaneOperationsOnFourEightAndThirtyTwoLanes) {
    check_lane_operations<4>();
    check_lane_operations<8>();
    check_lane_operations<32>();
}

TEST(AlignedArray, OddSizeChangesOnlyItsOwnLanes) {
    // 5, 1 and 31 lanes leave three, three and one padding lanes in their last group.
    check_lane_operations<5>();
    check_lane_operations<1>();
    check_lane_operations<31>();
}

// Lanes where the operand order of a maximum shows: equal values of either sign and NaNs.
template <int N>
void check_maximum_takes_second_unless_first_is_greater() {
    const struct {
        const char* behaviour;
        float a;
        float b;
        // Where the expected lane comes from: the first operand when true, the second otherwise.
        bool first_wins;
    } rows[] = {
        {"+0 against -0", 0.0f, -0.0f, false},
        {"-0 against +0", -0.0f, 0.0f, false},
        {"NaN first", std::numeric_limits<float>::quiet_NaN(), 1.0f, false},
        {"NaN second", 1.0f, float_from_bits(0x7FC00001), false},
        {"greater first", 2.0f, 1.0f, true},
    };
    constexpr int row_count = sizeof rows / sizeof rows[0];
    float_array<N> a;
    float_array<N> b;
    for (int i = 0; i < N; ++i) {
        // Rows repeat across lanes: with five rows and nine lanes, lanes 5 to 8 repeat rows 0 to
        // 3.
        a[i] = rows[i % row_count].a;
        b[i] = rows[i % row_count].b;
    }
    float_array<N> out;
    out.maximum(a, b);
    for (int i = 0; i < N; ++i) {
        const float expected = rows[i % row_count].first_wins ? a[i] : b[i];
        EXPECT_EQ(bits_of(out[i]), bits_of(expected)) << rows[i % row_count].behaviour << ", lane " << i << " of " << N;
    }
}

TEST(AlignedArray, MaximumTakesTheSecondOperandUnlessTheFirstIsGreater) {
    check_maximum_takes_second_unless_first_is_greater<4>();
    check_maximum_takes_second_unless_first_is_greater<8>();
    // 3 and 9 are odd sizes, where the five-row pattern and the groups of four do not line up.
    check_maximum_takes_second_unless_first_is_greater<3>();
    check_maximum_takes_second_unless_first_is_greater<9>();
}

TEST(AlignedArray, LayoutIsAlignedWholeGroups) {
    EXPECT_EQ(alignof(float_array<4>), 16u);
    // Five lanes take two whole groups of four, which is 32 bytes.
    EXPECT_EQ(sizeof(float_array<5>), 32u);
    EXPECT_EQ(sizeof(float_array<32>), 128u);
    float_array<8> array;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&array) % 16, 0u);
    EXPECT_EQ(array.element(3), &array.elements[3]);
    // The distance runs from the first element to the second: lane 2 minus lane 6 gives -4.
    EXPECT_EQ(float_array<8>::element_distance(array.element(6), array.element(2)), -4);
    static_assert(float_array<8>::size() == 8, "size is a compile-time constant");
}

TEST(AlignedArray, DivisionUsesTheApproximateReciprocal) {
    float_array<4> a;
    a[0] = 2; a[1] = 4; a[2] = 6; a[3] = 8;
    float_array<4> out;
    out.divide(a, 2.0f);
    const float r = approx_reciprocal(2.0f);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bits_of(out[i]), bits_of(a[i] * r));
        // The allowed tolerance is a relative error of 1.5 / 4096 for the approximate reciprocal.
        EXPECT_NEAR(out[i], a[i] * 0.5f, a[i] * 0.5f * 1.5f / 4096.0f);
    }
    float_array<4> ones;
    ones.broadcast(1.0f);
    const float_array<4> result = sse_vector::subtract_divided(ones, ones, 1.0f);
    // 1 minus 1 * r gives 1 - approx_reciprocal(1) rather than an exact zero, which shows the
    // reciprocal is used even for a divisor of 1.
    EXPECT_EQ(bits_of(result[0]), bits_of(1.0f - approx_reciprocal(1.0f)));
}

TEST(AlignedArray, AnyNonzeroIsABitwiseTest) {
    const struct {
        const char* behaviour;
        int lane;
        std::uint32_t bits;
        bool expected;
    } cases[] = {
        {"all lanes +0.0", 0, 0x00000000, false},
        {"a lane of -0.0", 2, 0x80000000, true},
        {"a denormal lane", 1, 0x00000001, true},
        {"a NaN lane", 3, 0x7FC00000, true},
        {"a last lane of -0.0", 7, 0x80000000, true},
    };
    for (const auto& c : cases) {
        float_array<8> eight{};
        eight[c.lane] = float_from_bits(c.bits);
        // The test looks at bits, so -0.0, a denormal and a NaN all count as nonzero; only
        // all-zero bits give false.
        EXPECT_EQ(eight.any_nonzero(), c.expected) << c.behaviour << " of 8";
        // Four lanes hold only lanes 0 to 3, so the row for lane 7 is checked on eight lanes
        // alone.
        if (c.lane < 4) {
            float_array<4> four{};
            four[c.lane] = float_from_bits(c.bits);
            EXPECT_EQ(four.any_nonzero(), c.expected) << c.behaviour << " of 4";
        }
    }
    float_array<5> five{};
    // Checks that the last real lane of a five-lane array is included in the test.
    five[4] = -0.0f;
    EXPECT_TRUE(five.any_nonzero());
}

TEST(AlignedArray, BroadcastAndFillTail) {
    guarded<32> array;
    array.value.broadcast(1.5f);
    for (float lane : array.value.elements) {
        EXPECT_EQ(lane, 1.5f);
    }
    EXPECT_TRUE(array.guards_intact());

    float_array<4> tail;
    tail[0] = 1; tail[1] = 2; tail[2] = 3; tail[3] = 4;
    // From group 3 on, that is from lane 12, each group becomes a copy of tail, so lane i takes
    // tail[i % 4]; for example, lane 13 gets 2. The first three groups keep 1.5.
    array.value.fill_tail(tail, 3);
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(array.value[i], i < 12 ? 1.5f : tail[i % 4]) << "lane " << i;
    }
    EXPECT_TRUE(array.guards_intact());
}

TEST(AlignedArray, CopyToNonnull) {
    const float_array<8> source = filled<8>(first_lane);
    // A null destination makes this a no-op.
    source.copy_to_nonnull(nullptr);
    float_array<8> destination{};
    source.copy_to_nonnull(&destination);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(destination[i], source[i]);
    }
}

TEST(AlignedArray, LaneZeroForms) {
    const float_array<4> a = filled<4>(first_lane);
    const float_array<4> b = filled<4>(second_lane);
    float_array<4> out;
    out.add_lane0(a, b);
    EXPECT_EQ(out[0], a[0] + b[0]);
    out.maximum_lane0(a, b);
    // a[0] is -7.25 and b[0] is 0.5, so the maximum is b[0]; lanes 1 to 3 are taken from the first
    // operand.
    EXPECT_EQ(out[0], b[0]);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(bits_of(out[i]), bits_of(a[i])) << "lane " << i;
    }
    out.bit_or_lane0(a, b);
    EXPECT_EQ(bits_of(out[0]), bits_of(or_lanes(a[0], b[0])));
    for (int i = 1; i < 4; ++i) {
        // bit_or_lane0 clears lanes 1 to 3 instead of copying them.
        EXPECT_EQ(bits_of(out[i]), 0u) << "lane " << i;
    }
}

TEST(AlignedArray, IteratorWalksTheLanesInOrder) {
    float_array<5> array = filled<5>(first_lane);
    int visited = 0;
    // The iterator stops after N lanes and never visits padding.
    for (float_array<5>::iterator lane(array); !lane.at_end(); lane.next()) {
        EXPECT_EQ(lane.get(), array.element(visited));
        ++visited;
    }
    EXPECT_EQ(visited, 5);
}

}  // namespace

TEST(AlignedArray, BlockViewWritesOnlyItsOwnLanes) {
    float_array<32> array = filled<32>(first_lane);
    const float_array<32> before = array;
    const float_array<8> source = filled<8>(second_lane);
    // Block 2 of size 8 covers lanes 16 to 23. Only those lanes take source times 2; every other
    // lane keeps its old bits.
    array.block<8>(2).scale(source, 2.0f);
    for (int i = 0; i < 32; ++i) {
        const bool in_block = i >= 16 && i < 24;
        const float expected = in_block ? source[i - 16] * 2.0f : before[i];
        EXPECT_EQ(bits_of(array[i]), bits_of(expected)) << "lane " << i;
    }
    // Block 3 starts at lane 24, which is its element 0.
    EXPECT_EQ(array.block<8>(3).element(0), array.element(24));
}
