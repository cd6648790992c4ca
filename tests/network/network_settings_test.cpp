#include "network/network_settings.h"

#include <gtest/gtest.h>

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

struct accumulation_case {
    const char* name;
    bool reset_sums;
    bool accumulate_sums;
    bool cleared;
};

class AccumulatedSumsRule : public ::testing::TestWithParam<accumulation_case> {};

TEST_P(AccumulatedSumsRule, ResetSumsOverridesAccumulation) {
    const accumulation_case& c = GetParam();
    setting_override<bool> reset(insightful_net__reset_sums, c.reset_sums);
    setting_override<bool> accumulate(insightful_net__accumulate_sums, c.accumulate_sums);
    EXPECT_EQ(accumulated_sums_are_cleared(), c.cleared);
}

INSTANTIATE_TEST_SUITE_P(
    Combinations, AccumulatedSumsRule,
    ::testing::Values(accumulation_case{"both_set_as_initialised_clears", true, true, true},
                      accumulation_case{"reset_alone_clears", true, false, true},
                      accumulation_case{"accumulating_without_reset_keeps", false, true, false},
                      accumulation_case{"neither_set_clears", false, false, true}),
    [](const ::testing::TestParamInfo<accumulation_case>& row) { return std::string(row.param.name); });

TEST(NetworkSettings, AnOverrideIsPutBackAtTheEndOfItsScope) {
    {
        setting_override<bool> reset(insightful_net__reset_sums, false);
        EXPECT_FALSE(insightful_net__reset_sums);
    }
    EXPECT_TRUE(insightful_net__reset_sums);
}

}  // namespace
