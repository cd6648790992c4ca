/*
 * Tests the scalar float helpers the value code is built on, pinning exact bits where rounding,
 * the sign of zero or NaN matter. Several helpers are checked for what they leave unguarded:
 * division by zero and interpolation over an empty interval give non-finite results. Tests that
 * change the x87 precision field hold a float_control_guard, and the random tests reseed the
 * shared 15-bit generator so their draws are fixed.
 */
#include "values/numeric_helpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "float_bits.h"
#include "float_control_guard.h"
#include "platform/float_control.h"
#include "platform/random15.h"
#include "values/value_constants.h"

namespace {

const float nan_value = std::numeric_limits<float>::quiet_NaN();
const float infinity = std::numeric_limits<float>::infinity();

TEST(NumericHelpers, DivideHasNoGuard) {
    const float zero = 0.0f;
    const float one = 1.0f;
    // divide takes pointers; 0 over the smallest normal weight gives +0, and 1 over 0 gives
    // infinity with no check.
    EXPECT_EQ(bits_of(divide(&zero, &unset_weight)), 0u);
    EXPECT_EQ(divide(&one, &zero), infinity);
}

// Every mean is read by this division: it is the correctly rounded quotient, not an estimate.
TEST(NumericHelpers, DivideIsTheTrueQuotient) {
    constexpr std::uint32_t one_third_bits = 0x3eaaaaab;  // 1.0f / 3.0f, correctly rounded
    volatile float one = 1.0f;
    volatile float three = 3.0f;
    const float numerator = one;
    const float denominator = three;
    EXPECT_EQ(bits_of(divide(&numerator, &denominator)), one_third_bits);
}

// Both follow a > b ? a : b and a < b ? a : b: any pair not strictly ordered, equal zeros or a NaN
// on either side, returns the second operand.
TEST(NumericHelpers, MaximumAndMinimumReturnTheSecondUnlessStrictlyOrdered) {
    const struct {
        const char* behaviour;
        float result;
        float expected;
    } cases[] = {
        {"max of equal operands is the second", float_max(0.0f, -0.0f), -0.0f},
        {"max with a NaN first is the second", float_max(nan_value, 1.0f), 1.0f},
        {"max with a NaN second is the NaN", float_max(1.0f, nan_value), nan_value},
        {"max of ordered operands", float_max(3.0f, 2.0f), 3.0f},
        {"min with a NaN second is the NaN", float_min(1.0f, nan_value), nan_value},
        {"min with a NaN first is the second", float_min(nan_value, 1.0f), 1.0f},
        {"min of equal operands is the second", float_min(-0.0f, 0.0f), 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits_of(c.result), bits_of(c.expected)) << c.behaviour;
    }
}

TEST(NumericHelpers, LerpInterpolatesWithoutGuard) {
    // The argument order is x, y0, y1, x0, x1: 10 + (0.5 - 0) * (20 - 10) / (1 - 0) gives 15, and
    // equal x0 and x1 divide by zero.
    EXPECT_EQ(lerp(0.5f, 10.0f, 20.0f, 0.0f, 1.0f), 15.0f);
    EXPECT_FALSE(std::isfinite(lerp(0.5f, 10.0f, 20.0f, 1.0f, 1.0f)));
}

TEST(NumericHelpers, RandomInRangeFollowsTheSeededGenerator) {
    platform::seed_random15(1);
    // The first five draws after seed 1; a draw r maps to a + r * (b - a) / 32768, which over 0 to
    // 32768 is r itself.
    const float first_values[] = {16838, 5758, 10113, 17515, 31051};
    for (float expected : first_values) {
        EXPECT_EQ(random_in_range(0.0f, 32768.0f), expected);
    }
}

TEST(NumericHelpers, RandomInRangeNeverReachesTheUpperBound) {
    // The top draw 32767 maps to -1 + 2 * 32767 / 32768, so the upper bound 1 itself is never
    // returned.
    const float largest = -1.0f + 2.0f * 32767.0f / 32768.0f;
    platform::seed_random15(7);
    float highest = -1.0f;
    float lowest = 1.0f;
    // Eight times the 32768 possible draws, so both the top and the bottom draw are expected to
    // appear.
    for (int draw = 0; draw < 8 * 32768; ++draw) {
        const float value = random_in_range(-1.0f, 1.0f);
        highest = std::fmax(highest, value);
        lowest = std::fmin(lowest, value);
    }
    EXPECT_EQ(highest, largest);
    EXPECT_EQ(lowest, -1.0f);
}

TEST(NumericHelpers, LerpAndRandomInRangeKeepTheX87ExponentRange) {
    // Intermediates beyond the float range stay finite on the x87 unit, even at 24-bit precision.
    float_control_guard guard;
    // Only the precision field is changed; the rest of the control word keeps its value.
    platform::update_x87_control_word(platform::x87_control::precision_24_bits, platform::x87_control::precision_field);
    const float two_100 = std::ldexp(1.0f, 100);
    const float two_127 = std::ldexp(1.0f, 127);
    EXPECT_EQ(lerp(two_100, 0.0f, two_100, 0.0f, two_100), two_100) << "(x - x0) * (y1 - y0) is 2^200";

    // Reseeding twice makes random_in_range replay the draw read here.
    platform::seed_random15(1);
    const int first = platform::random15();
    platform::seed_random15(1);
    // b - a is 2^128; the result is (r * 2^-14 - 1) * 2^127.
    EXPECT_EQ(random_in_range(-two_127, two_127), std::ldexp(static_cast<float>(first - 16384), 113));
}

// e^50 differs in its last bits between 24 and 64 bits, so exp_x87 follows the current x87
// precision; a result past the float range is +infinity and an infinite input gives NaN.
TEST(NumericHelpers, ExpFollowsTheX87Precision) {
    float_control_guard guard;
    const struct {
        const char* behaviour;
        std::uint16_t precision;
        float x;
        std::uint32_t expected;
    } cases[] = {
        {"e at 24 bits", platform::x87_control::precision_24_bits, 1.0f, 0x402DF854},
        {"e^80 at 24 bits", platform::x87_control::precision_24_bits, 80.0f, 0x792ABBD1},
        {"e^50 at 24 bits", platform::x87_control::precision_24_bits, 50.0f, 0x638C8814},
        {"e^20 at 24 bits", platform::x87_control::precision_24_bits, 20.0f, 0x4DE75845},
        {"e^-10 at 24 bits", platform::x87_control::precision_24_bits, -10.0f, 0x383E6BCD},
        {"e^50 at 64 bits", platform::x87_control::precision_64_bits, 50.0f, 0x638C881F},
        {"too large a result is infinite", platform::x87_control::precision_24_bits, 100.0f, 0x7F800000},
    };
    for (const auto& c : cases) {
        platform::update_x87_control_word(c.precision, platform::x87_control::precision_field);
        EXPECT_EQ(bits_of(exp_x87(c.x)), c.expected) << c.behaviour;
    }
    EXPECT_TRUE(std::isnan(exp_x87(infinity)));
}

TEST(NumericHelpers, LogAdd) {
    // A gap of 18 or of 16 already returns the larger operand exactly, and two zeros give ln 2.
    EXPECT_EQ(log_add(20.0f, 2.0f), 20.0f);
    EXPECT_EQ(log_add(2.0f, 20.0f), 20.0f);
    EXPECT_EQ(log_add(-16.0f, 0.0f), 0.0f);
    EXPECT_EQ(bits_of(log_add(0.0f, 0.0f)), bits_of(static_cast<float>(std::log(2.0))));
}

TEST(NumericHelpers, ApproximateReciprocalIsTheProcessorEstimate) {
    // Each estimate must be the rcpss result itself and lie within a relative error of 1.5 / 4096
    // of the true reciprocal.
    for (float x : {1.0f, 2.0f, 3.0f, 300.0f, -0.75f}) {
        const float estimate = approx_reciprocal(x);
        EXPECT_EQ(bits_of(estimate), bits_of(_mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))))) << x;
        EXPECT_NEAR(estimate * x, 1.0f, 1.5f / 4096.0f) << x;
    }
    // approx_sqrt is checked only against a relative band of 3 / 4096 around 2, not for exact
    // bits.
    EXPECT_NEAR(approx_sqrt(4.0f), 2.0f, 2.0f * 3.0f / 4096.0f);
}

TEST(NumericHelpers, SmallFloatHelpers) {
    // Anything below the tolerance snaps to +0, even -5, so the comparison is on the signed value,
    // not its magnitude.
    EXPECT_EQ(bits_of(snap_below_tolerance(-5.0f)), 0u);
    EXPECT_EQ(snap_below_tolerance(0.0003f), 0.0f);
    EXPECT_EQ(snap_below_tolerance(value_tolerance), value_tolerance);
    EXPECT_EQ(bits_of(fabs_float(-0.0f)), 0u);
    EXPECT_EQ(fabs_float(-2.5f), 2.5f);
    // Both calls give -2: a negative second operand stays negative when the first is positive.
    EXPECT_EQ(copy_sign_bits(-1.0f, 2.0f), -2.0f);
    EXPECT_EQ(copy_sign_bits(1.0f, -2.0f), -2.0f);
    EXPECT_EQ(bits_of(ln_float(1.0f)), 0u);
    EXPECT_EQ(exp_float(0.0f), 1.0f);
    EXPECT_EQ(bits_of(exp_float(1.0f)), bits_of(static_cast<float>(std::exp(1.0))));
}

}  // namespace
