/*
 * Tests the activation history of an output-side echo-line object. This covers storing step
 * vectors in its ring, advancing the cursor with wraparound, and broadcasting a vector to item 0
 * of the output and association lines. It also covers the per-step moving averages and the
 * newest-first record of each ring item's first positive lane. The averages are checked against
 * direct window sums over 100 random steps, and bit for bit for one update.
 */
#include "cells/activation_history.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

#include "network/echo_lines.h"
#include "platform/random15.h"
#include "values/float_bit_pattern.h"

namespace {

using ai::weights_A;

// A working output-side echo-line object: 33 zero vectors in the ring, zero lines, cursor −1.
struct fresh_echo_lines {
    // Constructor and destructor pair initialise with release, so every test gets fresh lines that
    // are freed on each exit, including an ASSERT's early return.
    fresh_echo_lines() { lines.initialise(); }
    ~fresh_echo_lines() { lines.release(); }

    weights_A<4>& ring_item(int position) { return lines.activation_ring.element_at(position)->weights; }

    ai::output_echo_lines lines;
};

weights_A<4> vector_of(float a, float b, float c, float d) {
    weights_A<4> v;
    v[0] = a;
    v[1] = b;
    v[2] = c;
    v[3] = d;
    return v;
}

// With the cursor at −1 and no advance, the store lands on the last item, length − 1. Every
// earlier item stays zero.
TEST(ActivationHistory, StoreOnAFreshRingWritesTheLastItem) {
    fresh_echo_lines fixture;
    const std::int32_t length = fixture.lines.activation_ring.size();
    ai::echoline_ring_store(fixture.lines, vector_of(1, 2, 3, 4), false, true);
    EXPECT_EQ(fixture.lines.ring_position, -1) << "a store without advance keeps the cursor";
    EXPECT_EQ(fixture.ring_item(length - 1)[3], 4.0f);
    for (int position = 0; position < length - 1; ++position) {
        EXPECT_FALSE(fixture.ring_item(position).any_nonzero()) << "item " << position;
    }
}

// The first advance moves the cursor from −1 to 0. From length − 1 an advance wraps to 0 again,
// and with store false item 0 keeps its first vector.
TEST(ActivationHistory, AdvanceWrapsAndStoresAtTheNewCursor) {
    fresh_echo_lines fixture;
    const std::int32_t length = fixture.lines.activation_ring.size();
    ai::echoline_ring_store(fixture.lines, vector_of(1, 0, 0, 0), true, true);
    EXPECT_EQ(fixture.lines.ring_position, 0);
    EXPECT_EQ(fixture.ring_item(0)[0], 1.0f);
    fixture.lines.ring_position = length - 1;
    ai::echoline_ring_store(fixture.lines, vector_of(0, 5, 0, 0), true, false);
    EXPECT_EQ(fixture.lines.ring_position, 0);
    EXPECT_EQ(fixture.ring_item(0)[1], 0.0f) << "advance without store writes nothing";
}

TEST(ActivationHistory, BroadcastWritesTheCurrentItemAndEntryZeroOfEveryLine) {
    fresh_echo_lines fixture;
    ai::broadcast_to_lines(fixture.lines, vector_of(0, 1, 0, 1));
    EXPECT_EQ(fixture.lines.output_line.element_at(0)->weights[3], 1.0f);
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(fixture.lines.assoc_lines[line].element_at(0)->weights[1], 1.0f) << "line " << line;
        EXPECT_FALSE(fixture.lines.assoc_lines[line].element_at(1)->weights.any_nonzero()) << "line " << line;
    }
}

// Ages a window item k covers: from lag + keep + 2^k − 2^keep on, 2^k of them.
int first_age(int lag, bool keep_first, int k) { return lag + (keep_first ? 1 : 0) + (1 << k) - (keep_first ? 2 : 1); }

// A step as the passes run it: the ring advances and the lines move; then the step's vector is
// stored at the cursor and broadcast, as the output selection does.
TEST(ActivationHistory, MovingAveragesEqualScaledDirectWindowSumsOverRandomSteps) {
    // Fixed seed, so the random 0 or 1 lanes repeat on every run.
    fresh_echo_lines fixture;
    platform::seed_random15(5);
    // by_age mirrors the ring newest first, where index a is the vector stored a steps ago.
    // Pushing to the front and popping the back keeps its length equal to the ring's.
    std::deque<weights_A<4>> by_age(fixture.lines.activation_ring.size(), vector_of(0, 0, 0, 0));
    for (int step = 0; step < 100; ++step) {
        ai::push_activation_history(fixture.lines);
        const weights_A<4> current = vector_of(static_cast<float>(platform::random15() % 2),
                                               static_cast<float>(platform::random15() % 2), 1.0f, 0.0f);
        ai::echoline_ring_store(fixture.lines, current, false, true);
        ai::broadcast_to_lines(fixture.lines, current);
        by_age.push_front(current);
        by_age.pop_back();

        // Windows from first_age: on the output line (lag 0, item 0 kept), item 1 covers ages 1–2,
        // item 2 ages 3–6 and item 3 ages 7–14. On a delay line with lag L, item 0 covers age L,
        // up to item 3 at L+7–L+14. The line is updated incrementally, so it is only expected near
        // the direct sum times the factor.
        auto check_line = [&](auto& line, int lag, bool keep_first, const char* name) {
            for (int k = keep_first ? 1 : 0; k < 4; ++k) {
                const float r = approx_reciprocal(static_cast<float>(1 << k));
                for (int lane = 0; lane < 4; ++lane) {
                    float direct = 0.0f;
                    for (int age = first_age(lag, keep_first, k); age < first_age(lag, keep_first, k) + (1 << k);
                         ++age) {
                        direct += by_age[age][lane];
                    }
                    EXPECT_NEAR(line.element_at(k)->weights[lane], direct * r, 1e-5f)
                        << name << " lag " << lag << " item " << k << " lane " << lane << " step " << step;
                }
            }
        };
        check_line(fixture.lines.output_line, 0, true, "output line");
        for (int line = 0; line < 4; ++line) {
            check_line(fixture.lines.delay_lines[line], ai::delay_line_lag(line), false, "delay line");
        }
        EXPECT_EQ(fixture.lines.output_line.element_at(0)->weights[0], current[0]) << "item 0 is the broadcast";
    }
}

// One update of the output line, bit for bit: item k gains the entering vector times r_k, then loses
// the leaving one times r_k, with the windows adjacent (each item's leaving position is the next
// item's entering one). Item 0 is kept.
TEST(ActivationHistory, OneMovingAverageUpdateAddsThenSubtractsInThatOrder) {
    // Derivation for cursor 5 in the 33-item ring. Item 1 enters at age 1, position 4, and item 2
    // at age 3, position 2. Item 3 enters at age 7, position 5 − 7 + 33 = 31, and leaves at age
    // 15, position 5 − 15 + 33 = 23.
    fresh_echo_lines fixture;
    const std::int32_t cursor = 5;
    // Entering positions of items 1, 2, 3 and the position item 3's window leaves from.
    const int positions[] = {4, 2, 31, 23};
    for (int n = 0; n < 4; ++n) {
        fixture.ring_item(positions[n]) = vector_of(0.3f + 0.17f * n, -0.7f * n, 1.1f / (n + 3), 0.01f * n);
    }
    for (int k = 0; k < 4; ++k) {
        fixture.lines.output_line.element_at(k)->weights = vector_of(0.1f * k, 0.9f, -0.25f, 0.6f / (k + 1));
    }
    const weights_A<4> item0 = fixture.lines.output_line.element_at(0)->weights;
    weights_A<4> before[4];
    for (int k = 1; k < 4; ++k) {
        before[k] = fixture.lines.output_line.element_at(k)->weights;
    }

    ai::echoline_moving_averages(fixture.lines.output_line, fixture.lines.activation_ring, cursor, 0, true);

    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(bits_of(fixture.lines.output_line.element_at(0)->weights[lane]), bits_of(item0[lane]));
    }
    for (int k = 1; k < 4; ++k) {
        const float r = approx_reciprocal(static_cast<float>(1 << k));
        const weights_A<4>& entering = fixture.ring_item(positions[k - 1]);
        const weights_A<4>& leaving = fixture.ring_item(positions[k]);
        for (int lane = 0; lane < 4; ++lane) {
            // Add before subtract, as the function does; float rounding can differ between orders,
            // and the check is bitwise.
            const float expected = (before[k][lane] + entering[lane] * r) - leaving[lane] * r;
            EXPECT_EQ(bits_of(fixture.lines.output_line.element_at(k)->weights[lane]), bits_of(expected))
                << "item " << k << " lane " << lane;
        }
    }
}

TEST(ActivationHistory, ConstantVectorSettlesNearButNotExactlyAtItself) {
    fresh_echo_lines fixture;
    const weights_A<4> ones = vector_of(1, 1, 1, 1);
    for (int step = 0; step < 80; ++step) {
        ai::push_activation_history(fixture.lines);
        ai::echoline_ring_store(fixture.lines, ones, false, true);
    }
    for (int k = 0; k < 4; ++k) {
        const float expected = approx_reciprocal(static_cast<float>(1 << k)) * static_cast<float>(1 << k);
        EXPECT_NEAR(fixture.lines.delay_lines[3].element_at(k)->weights[2], expected, 1e-6f) << "item " << k;
    }
}

// Two advancing stores fill positions 0 and 1, leaving the cursor at 1. Newest first: out[0] is
// the all −0.0 vector, giving −1, and out[1] is position 0, whose first positive lane is 2. out[2]
// is position 32, still zero. out grows to ring length, while a longer vector keeps its size and
// tail.
TEST(ActivationHistory, FirstPositiveLaneHistoryNewestFirst) {
    fresh_echo_lines fixture;
    ai::echoline_ring_store(fixture.lines, vector_of(0, -1, 0.5f, 2), true, true);
    ai::echoline_ring_store(fixture.lines, vector_of(-0.0f, -0.0f, -0.0f, -0.0f), true, true);
    std::vector<std::int32_t> out(2, 99);
    ai::first_positive_lane_history(fixture.lines, out);
    ASSERT_EQ(out.size(), static_cast<std::size_t>(fixture.lines.activation_ring.size()));
    EXPECT_EQ(out[0], -1) << "-0.0 lanes are not positive";
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], -1) << "an all-zero item";
    std::vector<std::int32_t> longer(40, 7);
    ai::first_positive_lane_history(fixture.lines, longer);
    EXPECT_EQ(longer.size(), 40u) << "never shrunk";
    EXPECT_EQ(longer[39], 7);
}

}  // namespace
