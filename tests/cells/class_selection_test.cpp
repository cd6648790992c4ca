/*
 * Checks the class selection routines on lane vectors, using freshly initialised eight-class and
 * four-class classifiers and a reference value of weight 1. The helpers select_eight and
 * select_four run the winner-in-range selection and the in-range activation and return the lanes
 * as a plain vector. Each table case can then state the full 0/1 pattern expected for a reference.
 * Further tests pin ties to the lower class, a NaN or 0/0 reference, a class count of zero,
 * negative or larger than the lanes, and the softmax variants' treatment of lanes beyond the
 * count. A last test covers the best-two, maximum and sum reductions.
 */
#include "cells/class_selection.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "network/som_classifier.h"

namespace {

using ai::cell_value;
using ai::weights_A;

template <int N>
std::vector<float> lanes_of(const weights_A<N>& lanes) {
    // Copies exactly N lanes, so comparing against a vector also checks that no lane was left out.
    return std::vector<float>(lanes.elements, lanes.elements + N);
}

ai::input_element_classifier eight_class_classifier() {
    ai::input_element_classifier classifier;
    classifier.init_class_centers();
    return classifier;
}

ai::output_cell_classifier four_class_classifier() {
    ai::output_cell_classifier classifier;
    classifier.init_class_centers();
    return classifier;
}

// Half a spacing is exact, and so is its distance to the centre above it: a true tie.
constexpr float eight_class_spacing = ai::input_element_classifier::centre_spacing;
constexpr float four_class_spacing = ai::output_cell_classifier::centre_spacing;

std::vector<float> select_eight(float reference, float threshold = 0.0f) {
    const ai::input_element_classifier classifier = eight_class_classifier();
    weights_A<8> lanes;
    // The threshold defaults to 0 here; with it, the cases expect the winning lane on together
    // with every lane below it, for example winner 3 at 0.5 gives lanes 0 to 3.
    ai::select_output_classes(classifier, ai::nearest_class_scores{}, 8, cell_value(reference, 1.0f), lanes,
                              ai::selection_type::winner_in_range, threshold);
    return lanes_of(lanes);
}

std::vector<float> select_four(float reference, float threshold = 0.25f) {
    const ai::output_cell_classifier classifier = four_class_classifier();
    weights_A<4> lanes;
    // The threshold defaults to 0.25 here, so the cases expect the winner plus the classes the
    // in-range test lets through, as at 1.0 where lanes 1 to 3 come on.
    ai::activate_classes_in_range(cell_value(reference, 1.0f), classifier, 4, lanes, threshold);
    return lanes_of(lanes);
}

TEST(ClassSelection, EightClassWorkedValues) {
    const struct {
        const char* name;
        float reference;
        std::vector<float> expected;
    } cases[] = {
        {"0.5: class 3 is nearer than class 4 in single precision", 0.5f, {1, 1, 1, 1, 0, 0, 0, 0}},
        {"0.55: class 4 wins", 0.55f, {1, 1, 1, 1, 1, 0, 0, 0}},
        {"1.5: every class", 1.5f, {1, 1, 1, 1, 1, 1, 1, 1}},
        {"-0.3: class 0 alone", -0.3f, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"0.07: class 0 alone", 0.07f, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"0.08: classes 0 and 1", 0.08f, {1, 1, 0, 0, 0, 0, 0, 0}},
        {"-0.0 takes the non-negative branch", -0.0f, {1, 0, 0, 0, 0, 0, 0, 0}},
        {"a centre exactly: that class wins", 2.0f / 7.0f, {1, 1, 1, 0, 0, 0, 0, 0}},
        {"exactly midway between classes 0 and 1: class 0 wins", eight_class_spacing / 2.0f, {1, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(select_eight(c.reference), c.expected) << c.name;
    }
}

TEST(ClassSelection, FourClassWorkedValues) {
    const struct {
        const char* name;
        float reference;
        std::vector<float> expected;
    } cases[] = {
        {"0.5", 0.5f, {0, 1, 0, 0}},
        {"1.0", 1.0f, {0, 1, 1, 1}},
        {"0.2: class 1 nearest, none in [0.25, 0.2]", 0.2f, {0, 1, 0, 0}},
        {"0.1", 0.1f, {1, 0, 0, 0}},
        {"-0.5", -0.5f, {1, 0, 0, 0}},
        {"exactly midway between classes 0 and 1: class 0 wins", four_class_spacing / 2.0f, {1, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(select_four(c.reference), c.expected) << c.name;
    }
}

TEST(ClassSelection, ThresholdAtFloatMaxLeavesOnlyTheWinner) {
    // An infinite threshold admits no class by range, so each pattern keeps only the nearest
    // class: 4 for 0.55 and 3 for 1.0.
    EXPECT_EQ(select_eight(0.55f, FLT_MAX), (std::vector<float>{0, 0, 0, 0, 1, 0, 0, 0}));
    EXPECT_EQ(select_four(1.0f, std::numeric_limits<float>::infinity()), (std::vector<float>{0, 0, 0, 1}));
}

TEST(ClassSelection, TieGoesToTheLowerClass) {
    ai::output_cell_classifier classifier = four_class_classifier();
    // 0.25 and 0.75 lie exactly 0.25 from the reference.
    classifier.class_centres[1] = cell_value(0.25f, 1.0f);
    classifier.class_centres[2] = cell_value(0.75f, 1.0f);
    weights_A<4> lanes;
    ai::nearest_class_mask(classifier, 4, cell_value(0.5f, 1.0f), lanes);
    // The mask marks the winner with 0 and every other lane, including the equally near class 2,
    // with -FLT_MAX.
    EXPECT_EQ(lanes_of(lanes), (std::vector<float>{-FLT_MAX, 0.0f, -FLT_MAX, -FLT_MAX}));
}

TEST(ClassSelection, NanReferenceSwitchesOnOnlyTheFirstLane) {
    // No finite distance: no class scores 0, so lane 0 is the first of the equal maxima.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(select_eight(nan), (std::vector<float>{1, 0, 0, 0, 0, 0, 0, 0}));
    const ai::output_cell_classifier classifier = four_class_classifier();
    weights_A<4> lanes;
    // A cell value of sum 0 and weight 0 gives a 0/0 reference, expected to behave like NaN and
    // light only lane 0.
    ai::activate_classes_in_range(cell_value(0.0f, 0.0f), classifier, 4, lanes, 0.25f);
    EXPECT_EQ(lanes_of(lanes), (std::vector<float>{1, 0, 0, 0})) << "0/0 reference";
}

TEST(ClassSelection, CountZeroLeavesTheVectorUntouched) {
    const ai::input_element_classifier classifier = eight_class_classifier();
    weights_A<8> lanes;
    lanes.broadcast(7.0f);
    bool scored = false;
    // The scorer records whether it ran, so the test shows a count of 0 returns before scoring and
    // leaves the lanes at 7.
    auto recording_score = [&scored](const auto&, const cell_value&, weights_A<8>&) { scored = true; };
    ai::select_output_classes(classifier, recording_score, 0, cell_value(0.5f, 1.0f), lanes,
                              ai::selection_type::winner_in_range, 0.0f);
    EXPECT_FALSE(scored);
    EXPECT_EQ(lanes_of(lanes), std::vector<float>(8, 7.0f));
}

TEST(ClassSelection, StoredClassCountBeyondTheCentresIsBounded) {
    ai::output_cell_classifier classifier = four_class_classifier();
    classifier.class_count = 1000;
    weights_A<4> lanes;
    // Neither the stored count of 1000 nor the passed one reaches past the four lanes; the result
    // equals that of a count of 4.
    ai::activate_classes_in_range(cell_value(1.0f, 1.0f), classifier, 1000, lanes, 0.25f);
    EXPECT_EQ(lanes_of(lanes), (std::vector<float>{0, 1, 1, 1}));
    classifier.class_count = -3;
    ai::nearest_class_mask(classifier, classifier.class_count, cell_value(1.0f, 1.0f), lanes);
    // A negative count leaves every lane at 0 rather than at the -FLT_MAX given to non-winners
    // above.
    EXPECT_EQ(lanes_of(lanes), std::vector<float>(4, 0.0f)) << "a negative count scores no class";
}

TEST(ClassSelection, SoftmaxShiftsButDoesNotExponentiateLanesBeyondCount) {
    const ai::input_element_classifier classifier = eight_class_classifier();
    weights_A<8> lanes;
    auto fixed_scores = [](const auto&, const cell_value&, weights_A<8>& scores) {
        for (int i = 0; i < 8; ++i) {
            scores[i] = static_cast<float>(i);
        }
    };
    ai::select_output_classes(classifier, fixed_scores, 6, cell_value(), lanes, ai::selection_type::softmax, 0.0f);
    // Lanes 6 and 7 hold -1 and 0 after the shift by the maximum 7 and enter the sum as they are.
    float sum = 0.0f;
    for (int i = 0; i < 6; ++i) {
        sum += exp_x87(static_cast<float>(i) - 7.0f);
    }
    // The denominator is the six exponentials plus the raw -1 and 0 of lanes 6 and 7, hence sum -
    // 1; lane 6 keeps its raw -1 divided by it.
    EXPECT_NEAR(lanes[6], -1.0f / (sum - 1.0f), 1e-3f);
    EXPECT_EQ(lanes[7], 0.0f);
    // Lane 5 scored 5, so after the shift by 7 it is exp(-2) over the same denominator; the
    // tolerance allows for exp_x87 and the division.
    EXPECT_NEAR(lanes[5], exp_x87(-2.0f) / (sum - 1.0f), 1e-3f);
}

TEST(ClassSelection, TwoWaySoftmaxPrefersLaneZeroOnATie) {
    const ai::input_element_classifier classifier = eight_class_classifier();
    weights_A<8> lanes;
    auto tied_scores = [](const auto&, const cell_value&, weights_A<8>& scores) {
        scores.broadcast(-5.0f);
        scores[0] = 2.0f;
        scores[1] = 2.0f;
    };
    ai::select_output_classes(classifier, tied_scores, 8, cell_value(), lanes, ai::selection_type::two_way_softmax,
                              0.0f);
    // Both tied lanes must get exactly the same approximate reciprocal of 2, and every other lane
    // an exact 0.
    const float half = approx_reciprocal(2.0f);
    EXPECT_EQ(lanes_of(lanes), (std::vector<float>{half, half, 0, 0, 0, 0, 0, 0}));
}

TEST(ClassSelection, BestTwoLanesAndReductions) {
    weights_A<8> values;
    const float raw[8] = {3, 1, 3, 9, -2, 9, 0.5f, 4};
    for (int i = 0; i < 8; ++i) {
        values[i] = raw[i];
    }
    std::int32_t best = -1;
    std::int32_t second = -1;
    ai::best_two_lanes(values, best, second);
    EXPECT_EQ(best, 3);
    // Lane 3 is the first 9 and so stays the best; the equal lane 5 then replaces the earlier
    // second.
    EXPECT_EQ(second, 5) << "lane 5 equals the best: it does not displace it but beats the old second";
    float maximum = 0.0f;
    float sum = 0.0f;
    ai::max_of_lanes(values, maximum);
    ai::sum_of_lanes(values, sum);
    EXPECT_EQ(maximum, 9.0f);
    // The expected sum is spelled in the pairing the reduction is expected to use, lanes 0 and 4,
    // 1 and 5, 2 and 6, 3 and 7. With these exact values it is 27.5 whatever the order.
    EXPECT_EQ(sum, ((3.0f + -2.0f) + (1.0f + 9.0f)) + ((3.0f + 0.5f) + (9.0f + 4.0f)));
}

}  // namespace
