#include "network/output_classifier.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "pair_checks.h"

namespace {

template <class Classifier>
class OutputClassifier : public ::testing::Test {};
using classifier_kinds = ::testing::Types<ai::operant_side_output_classifier, ai::input_side_output_classifier,
                                          ai::operant_side_array_classifier, ai::input_side_array_classifier>;
TYPED_TEST_SUITE(OutputClassifier, classifier_kinds);

TYPED_TEST(OutputClassifier, SlotConstructorLeavesEmptyValuesAndNoCounts) {
    TypeParam classifier;
    for (int i = 0; i < TypeParam::class_count_n; ++i) {
        EXPECT_TRUE(is_empty_pair(classifier.class_values[i]));
        EXPECT_TRUE(is_empty_pair(classifier.dual_values[i]));
        EXPECT_EQ(classifier.split_factors[i], 0.0f);
    }
    EXPECT_EQ(classifier.class_count, 0);
    EXPECT_EQ(classifier.dual_count, 0);
    EXPECT_EQ(classifier.target_entry, nullptr);
}

TYPED_TEST(OutputClassifier, AppendedClassifierHasFullCountsNoSplitAndNoTarget) {
    typename ai::classifier_list<typename TypeParam::coordinate_type> list;
    TypeParam* classifier = list.emplace_back();
    EXPECT_EQ(classifier->class_count, TypeParam::class_count_n);
    EXPECT_EQ(classifier->dual_count, TypeParam::class_count_n);
    for (int i = 0; i < TypeParam::class_count_n; ++i) {
        EXPECT_TRUE(is_empty_pair(classifier->class_values[i]));
        EXPECT_EQ(classifier->split_factors[i], 0.0f);
    }
    EXPECT_EQ(classifier->target_entry, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&classifier->split_factors) % 16, 0u);
    list.clear();
}

TYPED_TEST(OutputClassifier, ANewSegmentOpensExactlyAtTheCapacity) {
    using list_type = ai::classifier_list<typename TypeParam::coordinate_type>;
    list_type list;
    list.grow_to(list_type::capacity);
    EXPECT_EQ(list.segment_count, 1);
    TypeParam* first_of_second = list.emplace_back();
    EXPECT_EQ(list.segment_count, 2);
    EXPECT_EQ(first_of_second->class_count, TypeParam::class_count_n);
    // The other slots of the new segment stay slot-constructed until the list grows onto them.
    EXPECT_EQ(list.last->segment.items[1].class_count, 0);
    list.clear();
}

// Both kinds of classifier list fill their 8192-byte segment item; 20 bytes go to the count and the
// two 8-byte links.
static_assert(sizeof(ai::operant_side_array_classifier) == 672);
static_assert(ai::operant_side_array_classifiers::capacity == 12);
static_assert(sizeof(ai::operant_side_output_classifier) == 112);
static_assert(ai::operant_side_output_classifiers::capacity == 72);

}  // namespace
