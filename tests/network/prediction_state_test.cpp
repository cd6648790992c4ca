#include "network/prediction_state.h"

#include <gtest/gtest.h>

#include "setting_override.h"

namespace {

struct accumulated_rule_case {
    const char* name;
    bool reset_sums;
    bool accumulate_sums;
    bool kind0_cleared;
};

class accumulated_rule_test : public testing::TestWithParam<accumulated_rule_case> {};

TEST_P(accumulated_rule_test, reset_clears_kind0_accumulated_only_under_the_rule_and_never_kind1) {
    const accumulated_rule_case& rule = GetParam();
    setting_override<bool> reset_sums(insightful_net__reset_sums, rule.reset_sums);
    setting_override<bool> accumulate_sums(insightful_net__accumulate_sums, rule.accumulate_sums);
    ai::prediction_states_pair states;
    states.kind0.lead = 2.0f;
    states.kind0.state_value = ai::cell_value(3.0f, 4.0f);
    states.kind0.accumulated = 5.0f;
    states.kind1.lead = 6.0f;
    states.kind1.accumulated = 7.0f;

    states.reset();

    EXPECT_EQ(states.kind0.lead, 0.0f);
    EXPECT_EQ(states.kind0.state_value.weight, unset_weight);
    EXPECT_EQ(states.kind0.accumulated, rule.kind0_cleared ? 0.0f : 5.0f);
    EXPECT_EQ(states.kind1.lead, 0.0f);
    EXPECT_EQ(states.kind1.accumulated, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(
    settings, accumulated_rule_test,
    testing::Values(accumulated_rule_case{"reset_and_accumulate_as_initialised", true, true, true},
                    accumulated_rule_case{"reset_alone", true, false, true},
                    accumulated_rule_case{"accumulate_alone_keeps_the_sum", false, true, false},
                    accumulated_rule_case{"neither", false, false, true}),
    [](const testing::TestParamInfo<accumulated_rule_case>& row) { return row.param.name; });

TEST(prediction_state, accumulator_reads_and_writes_as_a_pair) {
    ai::prediction_state_struct_templ<ai::cell_value> prediction;
    EXPECT_EQ(prediction.weight, unset_weight);
    prediction = ai::cell_value(1.0f, 2.0f);
    const ai::cell_value read = prediction;
    EXPECT_EQ(read.sum, 1.0f);
    EXPECT_EQ(read.weight, 2.0f);
    static_assert(sizeof(prediction) == sizeof(ai::cell_value), "the accumulator is one pair");
}

}  // namespace
