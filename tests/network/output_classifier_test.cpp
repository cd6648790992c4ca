/*
 * Runs the same tests over four output classifier types as a typed suite. The slot constructor
 * leaves empty values, zero counts and no target. An appended classifier gets full counts and a
 * 16-byte-aligned split-factor array, and a list opens its second segment exactly at capacity.
 * Static checks tie each classifier's size to its list's capacity.
 */
#include "network/output_classifier.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "pair_checks.h"

// The classifier types under short names, which the test names carry.
namespace classifier_kind {
struct operant_side_output { using classifier = ai::operant_side_output_classifier; };
struct input_side_output { using classifier = ai::input_side_output_classifier; };
struct operant_side_array { using classifier = ai::operant_side_array_classifier; };
struct input_side_array { using classifier = ai::input_side_array_classifier; };
}  // namespace classifier_kind

namespace {

template <class Kind>
class OutputClassifier : public ::testing::Test {};
using classifier_kinds = ::testing::Types<classifier_kind::operant_side_output, classifier_kind::input_side_output,
                                          classifier_kind::operant_side_array, classifier_kind::input_side_array>;
TYPED_TEST_SUITE(OutputClassifier, classifier_kinds);

TYPED_TEST(OutputClassifier, SlotConstructorLeavesEmptyValuesAndNoCounts) {
    using Classifier = typename TypeParam::classifier;
    Classifier classifier;
    for (int i = 0; i < Classifier::class_count_n; ++i) {
        EXPECT_TRUE(is_empty_pair(classifier.class_values[i]));
        EXPECT_TRUE(is_empty_pair(classifier.dual_values[i]));
        EXPECT_EQ(classifier.split_factors[i], 0.0f);
    }
    EXPECT_EQ(classifier.class_count, 0);
    EXPECT_EQ(classifier.dual_count, 0);
    EXPECT_EQ(classifier.target_entry, nullptr);
}

TYPED_TEST(OutputClassifier, AppendedClassifierHasFullCountsNoSplitAndNoTarget) {
    using Classifier = typename TypeParam::classifier;
    typename ai::classifier_list<typename Classifier::coordinate_type> list;
    Classifier* classifier = list.emplace_back();
    EXPECT_EQ(classifier->class_count, Classifier::class_count_n);
    EXPECT_EQ(classifier->dual_count, Classifier::class_count_n);
    for (int i = 0; i < Classifier::class_count_n; ++i) {
        EXPECT_TRUE(is_empty_pair(classifier->class_values[i]));
        EXPECT_EQ(classifier->split_factors[i], 0.0f);
    }
    EXPECT_EQ(classifier->target_entry, nullptr);
    // split_factors must start on a 16-byte boundary inside each classifier that the list places.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&classifier->split_factors) % 16, 0u);
    list.clear();
}

TYPED_TEST(OutputClassifier, ANewSegmentOpensExactlyAtTheCapacity) {
    using Classifier = typename TypeParam::classifier;
    using list_type = ai::classifier_list<typename Classifier::coordinate_type>;
    list_type list;
    // grow_to fills exactly one segment, so the count stays 1 until the next emplace_back.
    list.grow_to(list_type::capacity);
    EXPECT_EQ(list.segment_count, 1);
    Classifier* first_of_second = list.emplace_back();
    EXPECT_EQ(list.segment_count, 2);
    EXPECT_EQ(first_of_second->class_count, Classifier::class_count_n);
    // The other slots of the new segment stay slot-constructed until the list grows onto them.
    EXPECT_EQ(list.last->segment.items[1].class_count, 0);
    list.clear();
}

// Both kinds of classifier list fill their 8192-byte segment item; 20 bytes go to the count and the
// two 8-byte links.
static_assert(sizeof(ai::operant_side_array_classifier) == 672);
// That leaves 8192 − 20 = 8172 bytes for items, and 8172 / 672 rounds down to 12 array
// classifiers.
static_assert(ai::operant_side_array_classifiers::capacity == 12);
static_assert(sizeof(ai::operant_side_output_classifier) == 112);
// 8172 / 112 rounds down to 72 output classifiers, which leaves 108 bytes unused.
static_assert(ai::operant_side_output_classifiers::capacity == 72);

}  // namespace
