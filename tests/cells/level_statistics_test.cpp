/*
 * Tests accumulate_statistics, which folds one contribution into a prediction statistic's lead,
 * state pair and count, and accumulate_statistics_pair, which feeds the two statistics of a value
 * group. fresh_entry initialises an operant window entry on construction and cleans it up on
 * destruction, so each test starts from a new group 1. The cases cover repeated contributions, a
 * count at its upper limit, the neutral activation, the second statistic with dual values off, and
 * a zero divisor.
 */
#include "cells/level_statistics.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../network/setting_override.h"
#include "network/window_entry.h"
#include "values/float_bit_pattern.h"

namespace {

using ai::cell_value;

struct fresh_entry {
    fresh_entry() { entry.append_initialise(); }
    ~fresh_entry() { entry.clean_up(); }

    auto& level() { return entry.value_groups.group1; }

    ai::operant_window_entry entry;
};

TEST(LevelStatistics, SlotContributionOfActivationTwo) {
    ai::l_prediction_state_struct_templ<cell_value, 0> statistic;
    ai::accumulate_statistics(statistic, cell_value(3.0f, 1.0f), 2.0f, cell_value(5.0f, 1.0f));
    // Contributing value {3, 1} at activation 2 with {5, 1} gives lead 4/3, weight 3, mean 2 and
    // count 1.
    EXPECT_EQ(statistic.lead, 4.0f / 3.0f);
    EXPECT_EQ(statistic.state_value.weight, 3.0f);
    EXPECT_EQ(statistic.state_value.mean(), 2.0f);
    EXPECT_EQ(statistic.accumulated, 1.0f);
    ai::accumulate_statistics(statistic, cell_value(3.0f, 1.0f), 2.0f, cell_value(5.0f, 1.0f));
    EXPECT_EQ(statistic.state_value.weight, 6.0f);
    // A second equal contribution doubles the weight and lifts the mean from 2 to 4.
    EXPECT_EQ(statistic.state_value.mean(), 4.0f) << "each contribution moves the mean by its own mean";
    EXPECT_EQ(statistic.accumulated, 2.0f);
}

TEST(LevelStatistics, CountSaturatesAtTwoToTheTwentyFour) {
    ai::l_prediction_state_struct_templ<cell_value, 1> statistic;
    // 16777216 is 2 to the 24th. At that size adjacent floats are 2 apart, so adding 1 rounds back
    // to the same value and the count stops growing.
    statistic.accumulated = 16777216.0f;
    ai::accumulate_statistics(statistic, cell_value(), 1.0f, cell_value(0.0f, 1.0f));
    EXPECT_EQ(statistic.accumulated, 16777216.0f);
}

TEST(LevelStatistics, NeutralContributionAddsWeightButNotMean) {
    fresh_entry fixture;
    fixture.level().value = cell_value(1.0f, 2.0f);
    fixture.level().prediction_states.kind0.state_value = cell_value(3.0f, 1.0f);
    // Empty slot sources at the neutral activation add weight 2 + unset_weight to the state pair
    // but leave its mean at 3. Both statistics still count one contribution.
    ai::accumulate_statistics_pair(fixture.level(), ai::slot_sources{}, ai::neutral_activation);
    const auto& first = fixture.level().prediction_states.kind0;
    EXPECT_EQ(first.lead, 1.0f / (2.0f + unset_weight));
    EXPECT_EQ(first.state_value.weight, 1.0f + (2.0f + unset_weight));
    EXPECT_EQ(first.state_value.mean(), 3.0f);
    EXPECT_EQ(first.accumulated, 1.0f);
    EXPECT_EQ(fixture.level().prediction_states.kind1.accumulated, 1.0f);
}

TEST(LevelStatistics, SecondStatisticOnlyWithDualValues) {
    setting_override<bool> dual_off(insightful_net__dual_values, false);
    fresh_entry fixture;
    ai::accumulate_statistics_pair(fixture.level(), {cell_value(1.0f, 1.0f), cell_value(9.0f, 1.0f)}, 1.0f);
    EXPECT_EQ(fixture.level().prediction_states.kind0.accumulated, 1.0f);
    // With dual values off the second statistic is not touched at all: its count and lead stay at
    // zero.
    EXPECT_EQ(fixture.level().prediction_states.kind1.accumulated, 0.0f);
    EXPECT_EQ(fixture.level().prediction_states.kind1.lead, 0.0f);
}

TEST(LevelStatistics, ZeroDivisorIsStoredNotTested) {
    ai::l_prediction_state_struct_templ<cell_value, 0> statistic;
    ai::accumulate_statistics(statistic, cell_value(1.0f, 0.0f), 0.0f, cell_value(0.0f, 1.0f));
    // A value weight of 0 at activation 0 leaves a NaN lead, and the count still advances to 1.
    EXPECT_TRUE(std::isnan(statistic.lead)) << "0 * 0 / 0";
    EXPECT_EQ(statistic.accumulated, 1.0f);
}

}  // namespace
