/*
 * Tests the global network settings: their values at program start, the clearing rule for kind-0
 * accumulated sums across every case of accumulated_rule_cases, and that setting_override restores
 * a setting when its scope ends.
 */
#include "network/network_settings.h"

#include <gtest/gtest.h>

#include "accumulated_rule_cases.h"
#include "setting_override.h"

namespace {

TEST(NetworkSettings, ValuesAsTheProgramInitialisesThem) {
    EXPECT_EQ(insightful_net__activate_all_output_classes_above_abs_val, 0.25f);
    EXPECT_EQ(insightful_net__activate_all_input_classes_above_abs_val, 0.0f);
    EXPECT_EQ(insightful_net__learning_rate, 0.8f);
    EXPECT_EQ(insightful_net__energy_measure, 2);
    EXPECT_TRUE(insightful_net__reset_sums);
    EXPECT_TRUE(insightful_net__accumulate_sums);
    EXPECT_FALSE(insightful_net__anneal_inputs);
    EXPECT_FALSE(net_debug_output);
    EXPECT_EQ(insightful_net__empty_value.sum, 0.0f);
    EXPECT_EQ(insightful_net__empty_value.weight, unset_weight);
}

class AccumulatedSumsRule : public ::testing::TestWithParam<accumulated_rule_case> {};

TEST_P(AccumulatedSumsRule, ResetSumsOverridesAccumulation) {
    const accumulated_rule_case& rule = GetParam();
    // The settings object lives to the end of the test body, so the query below runs under this
    // case's combination of settings.
    const accumulated_rule_settings settings(rule);
    EXPECT_EQ(accumulated_sums_are_cleared(), rule.kind0_cleared);
}

INSTANTIATE_TEST_SUITE_P(Combinations, AccumulatedSumsRule, ::testing::ValuesIn(accumulated_rule_cases),
                         accumulated_rule_name);

TEST(NetworkSettings, AnOverrideIsPutBackAtTheEndOfItsScope) {
    {
        setting_override<bool> reset(insightful_net__reset_sums, false);
        EXPECT_FALSE(insightful_net__reset_sums);
    }
    // The value is back at its start value true once the override's destructor has run.
    EXPECT_TRUE(insightful_net__reset_sums);
}

}  // namespace
