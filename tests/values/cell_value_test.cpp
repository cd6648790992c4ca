/*
 * Tests cell_value, a pair of a sum and a weight whose mean is the sum over the weight, with an
 * unset state marked by the weight unset_weight. Every result is compared through bits_of, so -0,
 * NaN and denormal fields must match bit for bit, not just compare equal. Most tests are tables of
 * a behaviour text, the inputs and the expected bits, and each loop streams the text so a failure
 * names its row. Tests that change flush modes hold a float_control_guard for their whole body,
 * and the random test reseeds the shared generator before each draw it compares.
 */
#include "values/cell_value.h"

#include <gtest/gtest.h>

#include <xmmintrin.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "float_bits.h"
#include "float_control_guard.h"
#include "platform/float_control.h"
#include "platform/random15.h"

using ai::cell_value;

namespace {

// Used as a weight to show that NaN is taken neither for zero nor for unset.
const float nan_value = std::numeric_limits<float>::quiet_NaN();
// A default-built value, shared as the unset operand in the tables below.
const cell_value empty_value;

struct binary_case {
    const char* behaviour;
    cell_value a;
    cell_value b;
    value_bits expected;
};

// An unset value is told apart by a weight equal to unset_weight, not by a zero weight, yet its
// mean still reads 0.
TEST(CellValue, DefaultValueIsEmptyAndReadsZero) {
    EXPECT_EQ(bits_of(empty_value), bits_of(0.0f, unset_weight));
    EXPECT_EQ(bits_of(unset_weight), 0x00800000u);
    // Pinned by its bits so that the boundary rows of the normalise test land exactly on the
    // tolerance.
    EXPECT_EQ(bits_of(value_tolerance), 0x39D1B717u);
    EXPECT_EQ(empty_value.mean(), 0.0f);
    EXPECT_FALSE(empty_value.is_set());

    // Compares the raw bytes of the empty value with the form it must have in storage, so a change
    // to the field order or to the unset marker fails here.
    const unsigned char file_form[] = {0, 0, 0, 0, 0x00, 0x00, 0x80, 0x00};
    EXPECT_EQ(std::memcmp(&empty_value, file_form, sizeof file_form), 0);
}

// A weight that compares equal to zero, -0 included, makes add return the other operand unchanged;
// otherwise the means add and the smaller weight is kept, so 2/1 plus 6/3 gives mean 4 at weight
// 1, sum 4. An unset operand is not zero-weighted, so it joins with mean 0 and its tiny weight is
// the smaller one, leaving an unset result with sum 2 * unset_weight.
TEST(CellValue, AddTreatsOnlyAnExactZeroWeightAsEmpty) {
    const std::vector<binary_case> cases = {
        {"zero-weight first operand yields the second", {3, 0}, {5, 2}, bits_of(5, 2)},
        {"zero-weight second operand yields the first", {5, 2}, {3, 0}, bits_of(5, 2)},
        {"two zero weights yield the second", {1, 0}, {2, 0}, bits_of(2, 0)},
        {"negative zero weight counts as zero", {1, -0.0f}, {5, 2}, bits_of(5, 2)},
        {"an unset operand makes the sum unset", empty_value, {4, 2}, bits_of(2 * unset_weight, unset_weight)},
        {"means add under the smaller weight", {2, 1}, {6, 3}, bits_of(4, 1)},
        {"the second weight is taken when it is smaller", {6, 3}, {2, 1}, bits_of(4, 1)},
        {"an unset second operand makes the sum unset", {4, 2}, empty_value, bits_of(2 * unset_weight, unset_weight)},
        {"a NaN weight is not zero", {1, nan_value}, {4, 2}, bits_of(nan_value, 2)},
    };
    // In the NaN row the mean 1/NaN is NaN and the smaller of the weights NaN and 2 comes out as
    // 2, so the result is NaN over 2.
    for (const binary_case& c : cases) {
        EXPECT_EQ(bits_of(cell_value::add(c.a, c.b)), c.expected) << c.behaviour;
    }
}

// Unlike add, subtract treats an unset operand as missing: an unset first operand returns the
// negated second, so two unset values give -0 over unset_weight. Set operands subtract means under
// the smaller weight, 6/3 minus 2/1 giving mean 0 at weight 1. The two NaN rows show the weight
// pick depends on order: NaN first yields weight 2, NaN second yields weight NaN.
TEST(CellValue, SubtractTreatsUnsetOperandsAsMissing) {
    const std::vector<binary_case> cases = {
        {"unset first operand negates the second", empty_value, {3, 2}, bits_of(-3, 2)},
        {"unset second operand yields the first", {3, 2}, empty_value, bits_of(3, 2)},
        {"two unset values give negative zero", empty_value, empty_value, bits_of(-0.0f, unset_weight)},
        {"means subtract under the smaller weight", {6, 3}, {2, 1}, bits_of(0, 1)},
        {"a NaN first weight counts as set", {1, nan_value}, {4, 2}, bits_of(nan_value, 2)},
        {"a NaN second weight counts as set", {3, 2}, {1, nan_value}, bits_of(nan_value, nan_value)},
    };
    for (const binary_case& c : cases) {
        EXPECT_EQ(bits_of(cell_value::subtract(c.a, c.b)), c.expected) << c.behaviour;
    }
}

// The expected values follow mean = destination mean + x * source mean and weight = destination
// weight + x * source weight, the sum being mean times weight: destination 4/2 and source 2/1 at x
// 0.5 give mean 3, weight 2.5, sum 7.5. An unset destination brings mean 0 and a weight too small
// to show beside 0.5, so it ends at 0.5/0.5.
TEST(CellValue, MergeAddsScaledMeanAndWeightAndCounts) {
    const struct {
        const char* behaviour;
        cell_value src;
        cell_value dst;
        float x;
        value_bits expected;
    } cases[] = {
        {"half the source's mean and weight join", {2, 1}, {4, 2}, 0.5f, bits_of(7.5f, 2.5f)},
        {"a factor of 0 keeps the destination", {2, 1}, {4, 2}, 0.0f, bits_of(4, 2)},
        {"an unset destination is merged into, not replaced", {2, 1}, empty_value, 0.5f, bits_of(0.5f, 0.5f)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits_of(cell_value::merge(c.src, c.dst, c.x)), c.expected) << c.behaviour;
    }

    float counter = 1.0f;
    // The result matches the call without a counter; the counter itself moves from 1 to 1.5.
    EXPECT_EQ(bits_of(cell_value::merge({2, 1}, {4, 2}, 0.5f, &counter)), bits_of(7.5f, 2.5f));
    EXPECT_EQ(counter, 1.5f);

    cell_value accumulator{4, 2};
    // merge_into takes the destination first and updates it in place, giving the same fields as
    // merge with the source first.
    cell_value::merge_into(accumulator, {2, 1}, 0.5f);
    EXPECT_EQ(bits_of(accumulator), bits_of(7.5f, 2.5f));
}

// Two empty values merge to mean 0 and weight unset_weight + 0.5 * unset_weight; whether that
// stays unset depends only on whether the denormal half is flushed.
TEST(CellValue, MergeOfTwoEmptyValuesStaysUnsetOnlyUnderFlushToZero) {
    float_control_guard guard;
    const float half = 0.5f;  // unset_weight * 0.5 is a denormal

    // Clears both flush bits, so the half survives as a denormal and the weight becomes 1.5 *
    // unset_weight, no longer the unset marker.
    platform::update_sse_control(0, platform::sse_control::flush_to_zero | platform::sse_control::denormals_are_zero);
    EXPECT_EQ(bits_of(cell_value::merge(empty_value, empty_value, half)), bits_of(0.0f, 1.5f * unset_weight));

    // With flush-to-zero set the denormal product becomes 0 and the weight stays exactly
    // unset_weight; denormals-are-zero is not needed, as no input here is denormal.
    platform::update_sse_control(platform::sse_control::flush_to_zero, platform::sse_control::flush_to_zero);
    EXPECT_EQ(bits_of(cell_value::merge(empty_value, empty_value, half)), bits_of(0.0f, unset_weight));
}

// The rows show strict comparisons of magnitudes against value_tolerance: a weight below it
// empties the whole value, a sum below it becomes +0 while the weight stays, and values exactly at
// the tolerance are kept. -0.0005 staying and 0.0003 snapping place the tolerance between those
// two magnitudes.
TEST(CellValue, NormaliseSnapsSmallWeightsAndSums) {
    const struct {
        const char* behaviour;
        cell_value value;
        value_bits expected;
    } cases[] = {
        {"small weight empties the value", {0.5f, 0.0003f}, bits_of(0.0f, unset_weight)},
        {"small negative weight empties the value", {0.5f, -0.0003f}, bits_of(0.0f, unset_weight)},
        {"small sum becomes zero", {0.0003f, 2}, bits_of(0, 2)},
        {"sum beyond the tolerance stays", {-0.0005f, 2}, bits_of(-0.0005f, 2)},
        {"weight exactly at the tolerance stays", {0.5f, value_tolerance}, bits_of(0.5f, value_tolerance)},
        {"sum exactly at the negative tolerance stays", {-value_tolerance, 2}, bits_of(-value_tolerance, 2)},
    };
    for (const auto& c : cases) {
        // normalise works in place, so each row copies its input first.
        cell_value value = c.value;
        value.normalise();
        EXPECT_EQ(bits_of(value), c.expected) << c.behaviour;
    }
    // The weights 2.0002 and 2 differ by about 0.0002, under the tolerance, and the result is the
    // empty value even though the sums differ by 2.
    EXPECT_EQ(bits_of(cell_value::difference_snapped({3, 2.0002f}, {1, 2})), bits_of(0.0f, unset_weight));
}

// compare returns 0 when the means lie within the tolerance of each other, else -1 or 1 by which
// mean is smaller: 1.0 against 1.0003 is a tie, against 1.001 it is -1.
TEST(CellValue, CompareUsesTheToleranceBand) {
    const struct {
        float mean_a;
        float mean_b;
        int expected;
    } cases[] = {{1.0f, 1.0003f, 0}, {1.0f, 1.001f, -1}, {1.001f, 1.0f, 1}, {2.0f, 2.0f, 0}};
    for (const auto& c : cases) {
        // with_unit_weight gives each operand weight 1, so the compared means are the given
        // numbers.
        EXPECT_EQ(cell_value::compare(cell_value::with_unit_weight(c.mean_a), cell_value::with_unit_weight(c.mean_b)),
                  c.expected)
            << c.mean_a << " vs " << c.mean_b;
    }
}

// Starting from an empty stored value, the source 4/2 at rate 0.5 and factor 1 leaves 1/1.
TEST(CellValue, RateUpdateMovesStoredValueTowardSource) {
    const float rate = 0.5f;
    EXPECT_EQ(bits_of(cell_value::rate_update({2, 2}, {4, 2}, 1.0f, rate)), bits_of(3.5f, 3));
    EXPECT_EQ(bits_of(cell_value::rate_update(empty_value, {4, 2}, 1.0f, rate)), bits_of(1, 1));
    EXPECT_EQ(bits_of(cell_value::rate_accumulate({4, 2}, {1, 1}, 2.0f, rate)), bits_of(5, 5));
}

// scale keeps the mean 1.5 of 3/2 while doubling the weight, so 6/4; scale_mean_and_weight doubles
// both, mean 3 at weight 4, so 12/4, and its two-argument form uses 4/2 as the factor. add_pooled
// adds the means 2 and 2 and the weights 1 and 3, giving mean 4 at weight 4, so 16/4.
TEST(CellValue, RestOfTheInterface) {
    const cell_value three_halves{3, 2};
    const struct {
        const char* behaviour;
        cell_value result;
        value_bits expected;
    } cases[] = {
        {"negate turns +0 into -0", cell_value{0, 1}.negate(), bits_of(-0.0f, 1)},
        {"abs clears the sign of -0", cell_value{-0.0f, 1}.abs(), bits_of(0, 1)},
        {"square squares both fields", three_halves.square(), bits_of(9, 4)},
        {"scale keeps the mean", three_halves.scale(2), bits_of(6, 4)},
        {"mean and weight both doubled", three_halves.scale_mean_and_weight(2), bits_of(12, 4)},
        {"ratio form divides first", three_halves.scale_mean_and_weight(4, 2), bits_of(12, 4)},
        {"reweight of a set value", cell_value::reweight(three_halves, 4), bits_of(6, 4)},
        {"reweight leaves an unset value", cell_value::reweight(empty_value, 4), bits_of(0, unset_weight)},
        {"from_mean", cell_value::from_mean(1.5f, 2), bits_of(3, 2)},
        {"add_fields", cell_value::add_fields({1, 2}, {3, 4}), bits_of(4, 6)},
        {"scaled_add", cell_value::scaled_add({1, 2}, {3, 4}, 2), bits_of(5, 8)},
        {"add_pooled", cell_value::add_pooled({2, 1}, {6, 3}), bits_of(16, 4)},
        {"subtract_pooled", cell_value::subtract_pooled({6, 3}, {2, 1}), bits_of(0, 4)},
        {"min_by_mean on a tie keeps the first", cell_value::min_by_mean({1, 1}, {2, 2}), bits_of(1, 1)},
        {"max_by_mean on a tie keeps the first", cell_value::max_by_mean({1, 1}, {2, 2}), bits_of(1, 1)},
        {"product multiplies means and weights", cell_value::product({2, 1}, {6, 3}), bits_of(12, 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits_of(c.result), c.expected) << c.behaviour;
    }
    // An empty value yields 0; for 3/2 with factor 1 the result 6.5 is 3 * 3 / 2 plus 1 * 2.
    EXPECT_EQ(empty_value.square_ratio_plus_weighted(5), 0.0f);
    EXPECT_EQ(three_halves.square_ratio_plus_weighted(1), 6.5f);
    EXPECT_EQ(cell_value::mean_weight({1, 1}, {1, 3}, 0.5f), 2.0f);
    // to_string prints the mean, then the sum over the weight.
    EXPECT_EQ(three_halves.to_string(), "1.5 = 3 / 2");

    cell_value stored;
    cell_value* destination = &stored;
    // store_to writes through a pointer to a pointer, so the value lands in the object destination
    // points at.
    three_halves.store_to(&destination);
    EXPECT_EQ(bits_of(stored), bits_of(three_halves));
}

// The processor's estimate of 1/x, computed here apart from the code under test.
float processor_estimate_of_reciprocal(float x) { return _mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(x))); }

// divide_by and the reciprocal form must multiply by the rcpss estimate of 1/x; each row also
// checks the result differs from what true division would give.
TEST(CellValue, DivisionByAScalarUsesTheProcessorsEstimateNeverADivision) {
    const cell_value three_halves{3, 2};
    const float estimate = processor_estimate_of_reciprocal(3);
    // If the estimate equalled the rounded quotient the two expectations below could not be told
    // apart, so the test stops here.
    ASSERT_NE(bits_of(estimate), bits_of(1.0f / 3.0f)) << "the case must tell an estimate from a division";
    // Mean 1.5 and weight 2 both scaled, the sum rebuilt as mean times weight.
    const float scaled_weight = 2 * estimate;
    // Built from the estimate alone, so only a result computed with that estimate matches these
    // bits.
    const cell_value scaled_mean{(1.5f * estimate) * scaled_weight, scaled_weight};
    const struct {
        const char* behaviour;
        cell_value result;
        value_bits expected;
        value_bits true_division;
    } cases[] = {
        {"divide_by multiplies both fields by the estimate", three_halves.divide_by(3),
         bits_of(3 * estimate, 2 * estimate), bits_of(3.0f / 3.0f, 2.0f / 3.0f)},
        {"the reciprocal form scales mean and weight by the estimate",
         three_halves.scale_mean_and_weight_reciprocal(3), bits_of(scaled_mean),
         bits_of(cell_value{(1.5f / 3.0f) * (2.0f / 3.0f), 2.0f / 3.0f})},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(bits_of(c.result), c.expected) << c.behaviour;
        // A result equal to the true quotient would show that a real division was used.
        EXPECT_NE(bits_of(c.result), c.true_division) << c.behaviour;
    }
}

// Reseeding to the same value makes random replay the draw read just before; over 0 to 32768 a
// draw maps to itself, and the value comes with weight 1.
TEST(CellValue, RandomDrawsFromTheProgramGenerator) {
    platform::seed_random15(1);
    const int first = platform::random15();
    platform::seed_random15(1);
    const cell_value drawn = cell_value::random(0, 32768);
    EXPECT_EQ(bits_of(drawn), bits_of(static_cast<float>(first), 1));
}

}  // namespace
