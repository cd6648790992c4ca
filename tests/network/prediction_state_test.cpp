/*
 * Tests ai::prediction_states_pair's reset under every case of the kind-0 clearing rule. It also
 * checks that a prediction accumulator reads and writes as one sum-and-weight pair.
 */
#include "network/prediction_state.h"

#include <gtest/gtest.h>

#include "accumulated_rule_cases.h"

namespace {

class accumulated_rule_test : public testing::TestWithParam<accumulated_rule_case> {};

TEST_P(accumulated_rule_test, reset_clears_kind0_accumulated_only_under_the_rule_and_never_kind1) {
    const accumulated_rule_case& rule = GetParam();
    const accumulated_rule_settings settings(rule);
    ai::prediction_states_pair states;
    states.kind0.lead = 2.0f;
    states.kind0.state_value = ai::cell_value(3.0f, 4.0f);
    states.kind0.accumulated = 5.0f;
    states.kind1.lead = 6.0f;
    states.kind1.accumulated = 7.0f;

    // reset zeroes both leads and unsets kind 0's state value. Kind 0's accumulated 5 is cleared
    // only when the case says so, and kind 1's 7 is never cleared.
    states.reset();

    EXPECT_EQ(states.kind0.lead, 0.0f);
    EXPECT_EQ(states.kind0.state_value.weight, unset_weight);
    EXPECT_EQ(states.kind0.accumulated, rule.kind0_cleared ? 0.0f : 5.0f);
    EXPECT_EQ(states.kind1.lead, 0.0f);
    EXPECT_EQ(states.kind1.accumulated, 7.0f);
}

INSTANTIATE_TEST_SUITE_P(settings, accumulated_rule_test, testing::ValuesIn(accumulated_rule_cases),
                         accumulated_rule_name);

TEST(prediction_state, accumulator_reads_and_writes_as_a_pair) {
    ai::prediction_state_struct_templ<ai::cell_value> prediction;
    // A default accumulator starts at the unset weight, like an empty pair.
    EXPECT_EQ(prediction.weight, unset_weight);
    prediction = ai::cell_value(1.0f, 2.0f);
    const ai::cell_value read = prediction;
    EXPECT_EQ(read.sum, 1.0f);
    EXPECT_EQ(read.weight, 2.0f);
    static_assert(sizeof(prediction) == sizeof(ai::cell_value), "the accumulator is one pair");
}

}  // namespace
