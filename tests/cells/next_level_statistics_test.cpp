#include "cells/next_level_statistics.h"

#include <gtest/gtest.h>

#include "network/output_classifier.h"
#include "network_fixture.h"

namespace {

using ai::cell_value;

class unclaimed_statistics_test : public network_fixture {
protected:
    void SetUp() override {
        network_fixture::SetUp();
        // Three elements, matching the three inputs the fixture's SetUp makes.
        for (std::int32_t element = 0; element < 3; ++element) {
            input_entry(element, line).value_groups.group1.value = cell_value(1.0f, 1.0f);
        }
    }
    void TearDown() override {
        // The classifiers hold pointers into window entries that the containers own, so the list
        // is cleared before network_fixture::TearDown destroys the containers.
        classifiers.clear();
        network_fixture::TearDown();
    }

    static float count_of(ai::input_window_entry& entry) {
        return entry.value_groups.group1.prediction_states.kind0.accumulated;
    }

    static constexpr std::int32_t line = 2;
    ai::input_side_output_classifiers classifiers;
};

TEST_F(unclaimed_statistics_test, EmptyListGivesEveryHeldEntryOneNeutralContribution) {
    // A preset flag shows that the pass resets the flag of an entry nobody claimed.
    input_entry(0, line).prediction_flag = 1;
    ai::accumulate_unclaimed_statistics(classifiers, line, ai::learning_mode);
    for (std::int32_t element = 0; element < 3; ++element) {
        EXPECT_EQ(count_of(input_entry(element, line)), 1.0f) << "element " << element;
        EXPECT_EQ(input_entry(element, line).prediction_flag, 0) << "element " << element;
    }
    EXPECT_EQ(count_of(input_entry(0, line - 1)), 0.0f) << "other lines are not touched";
}

TEST_F(unclaimed_statistics_test, ClaimedAndEmptyEntriesReceiveNothing) {
    add_classifier(classifiers, input_entry(0, line));
    add_classifier(classifiers, input_entry(0, line));
    // A weight of exactly unset_weight marks the entry as empty, so it is skipped even though its
    // sum is 1.
    input_entry(1, line).value_groups.group1.value = cell_value(1.0f, unset_weight);
    // Over three runs the unclaimed entry 2 reaches a count of 3, while entry 0, claimed by two
    // classifiers, stays at 0.
    for (int run = 0; run < 3; ++run) {
        ai::accumulate_unclaimed_statistics(classifiers, line, ai::learning_mode);
    }
    EXPECT_EQ(count_of(input_entry(0, line)), 0.0f) << "claimed twice, counted never";
    EXPECT_EQ(input_entry(0, line).prediction_flag, 1);
    EXPECT_EQ(count_of(input_entry(1, line)), 0.0f) << "weight exactly unset_weight";
    EXPECT_EQ(count_of(input_entry(2, line)), 3.0f) << "one contribution per run";
}

// A classifier without a target claims nothing, and the classifiers around it claim as usual.
TEST_F(unclaimed_statistics_test, ClassifiersWithoutATargetClaimNothing) {
    // Null targets sit at the start, in the middle and at the end of the list, around the two real
    // claims.
    classifiers.emplace_back()->target_entry = nullptr;
    add_classifier(classifiers, input_entry(0, line));
    classifiers.emplace_back()->target_entry = nullptr;
    add_classifier(classifiers, input_entry(2, line));
    classifiers.emplace_back()->target_entry = nullptr;
    ai::accumulate_unclaimed_statistics(classifiers, line, ai::learning_mode);
    EXPECT_EQ(input_entry(0, line).prediction_flag, 1);
    EXPECT_EQ(input_entry(2, line).prediction_flag, 1);
    EXPECT_EQ(input_entry(1, line).prediction_flag, 0);
    EXPECT_EQ(count_of(input_entry(0, line)), 0.0f);
    EXPECT_EQ(count_of(input_entry(1, line)), 1.0f) << "the one unclaimed entry";
    EXPECT_EQ(count_of(input_entry(2, line)), 0.0f);
}

TEST_F(unclaimed_statistics_test, OtherModesOnlyMarkTheClaims) {
    add_classifier(classifiers, input_entry(2, line));
    // In each of these modes the claim is still marked, but no unclaimed entry is counted.
    for (std::int32_t mode : {0, 1, 3}) {
        ai::accumulate_unclaimed_statistics(classifiers, line, mode);
        EXPECT_EQ(input_entry(2, line).prediction_flag, 1) << "mode " << mode;
        EXPECT_EQ(count_of(input_entry(0, line)), 0.0f) << "mode " << mode;
    }
}

TEST_F(unclaimed_statistics_test, OperantListsClaimOperantEntriesOnly) {
    ai::operant_side_output_classifiers operant_classifiers;
    add_classifier(operant_classifiers, operant_entry(line));
    operant_entry(line).value_groups.group1.value = cell_value(1.0f, 1.0f);
    // Preset so the operant pass is seen to leave input flags alone.
    input_entry(0, line).prediction_flag = 1;
    ai::accumulate_unclaimed_statistics(operant_classifiers, line, ai::learning_mode);
    EXPECT_EQ(operant_entry(line).prediction_flag, 1);
    EXPECT_EQ(input_entry(0, line).prediction_flag, 1) << "an input entry's flag is not the operant pass's";
    // The input entries are held, but they are not counted when the list is an operant one.
    EXPECT_EQ(count_of(input_entry(1, line)), 0.0f);
    operant_classifiers.clear();
}

TEST_F(unclaimed_statistics_test, LineBeyondTheEntriesIsSkipped) {
    ai::accumulate_unclaimed_statistics(classifiers, 7, ai::learning_mode);
    ai::accumulate_unclaimed_statistics(classifiers, -1, ai::learning_mode);
    EXPECT_EQ(count_of(input_entry(0, line)), 0.0f);
}

}  // namespace
