/*
 * Tests the SOM classifiers' append_initialise, which spreads the centres evenly from 0 to 1 at
 * weight 1, and the 16-byte alignment of the activations.
 */
#include "network/som_classifier.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "pair_checks.h"

namespace {

TEST(ElementClassifier, EightCentresSpreadEvenlyFromZeroToOne) {
    ai::input_element_classifier classifier;
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(is_empty_pair(classifier.class_centres[i])) << "slot-constructed centre " << i;
    }
    classifier.append_initialise();
    EXPECT_EQ(classifier.class_count, 8);
    for (int i = 0; i < 8; ++i) {
        // With eight centres the step is 1/7, which is 0.14285715 as a float, so centre i holds i
        // times that step.
        EXPECT_EQ(classifier.class_centres[i].sum, static_cast<float>(i) * 0.14285715f) << i;
        EXPECT_EQ(classifier.class_centres[i].weight, 1.0f);
    }
    EXPECT_EQ(classifier.class_centres[7].sum, 1.0f);
}

TEST(ElementClassifier, FourCentresOfTheOutputCell) {
    ai::output_cell_classifier classifier;
    classifier.append_initialise();
    EXPECT_EQ(classifier.class_count, 4);
    const float expected[] = {0.0f, 0.33333334f, 0.6666667f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        // With four centres the step is one third.
        EXPECT_EQ(classifier.class_centres[i].sum, expected[i]) << i;
        EXPECT_EQ(classifier.class_centres[i].weight, 1.0f);
    }
}

TEST(ElementClassifier, ActivationsStandOnSixteenByteBoundaries) {
    ai::input_element_classifier classifier;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&classifier.class_activations) % 16, 0u);
}

}  // namespace
