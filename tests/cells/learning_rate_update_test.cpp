/*
 * Tests how one slot's learning update is built: estimate_slot_source turns a window entry's value
 * and one statistic into a source pair, learn_rate_update folds that source into each slot with a
 * positive weight, and first_cells_learning_form picks the form from three settings. The fixture's
 * operant window entry holds value {2, 1} with leads 1.5 and 2. The learning rate is set to 0.5
 * for each test. The four cells and weights start zeroed, so a test only has to set the slots it
 * uses, and the comparisons against the expected floats are exact.
 */
#include "cells/learning_rate_update.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "tests/cells/element_fixtures.h"
#include "tests/network/pair_checks.h"
#include "tests/network/setting_override.h"

namespace {

using ai::cell_value;
using ai::learning_form;

// A power of two, so multiplying by the rate adds no rounding of its own, and exact equality
// checks can hold.
constexpr float exact_rate = 0.5f;

// A window entry of value {2, 1} with its two statistics as the learning pass leaves them.
class learning_target : public ::testing::Test {
protected:
    // The leads stand for the state the learning pass leaves behind, and the worked numbers in the
    // tests depend on them.
    learning_target() {
        level().value = cell_value(2.0f, 1.0f);
        level().prediction_states.kind0.lead = 1.5f;
        level().prediction_states.kind1.lead = 2.0f;
    }

    // Group 1 of window entry 0 is the only group these tests read or write.
    decltype(ai::operant_window_entry::value_groups.group1)& level() {
        return window_entry(operant.element, 0).value_groups.group1;
    }
    const ai::operant_window_entry& target() { return window_entry(operant.element, 0); }

    working<ai::operant_element> operant;
    setting_override<float> rate{insightful_net__learning_rate, exact_rate};
    // Four slots, matching the four cells and weights that learn_rate_update walks.
    type_array::T_A<4, cell_value> cells{};
    ai::weights_A<4> weights{};
};

TEST_F(learning_target, rescaling_form_on_a_fresh_and_on_a_learned_cell) {
    cells[0] = cell_value();
    cells[1] = cell_value(1.0f, 1.0f);
    weights[0] = 1.0f;
    weights[1] = 1.0f;
    // Slot 0 sees its own term q = 1 taken out: source {(2 + 0) / (2.5 - 1), 1}. A fresh cell keeps
    // nothing (k = 0): sum 1 1/3 * 0.5 * 0.5, weight 0.5.
    // Slot 1: q = 2, source {(2 + 0.5) / (2.5 - 0.5), 1} = {1.25, 1}; k = 0.5 keeps the mean 1 at
    // weight 1.5, then the mean moves by (0.625 - 0.5) * 0.5.
    level().prediction_states.kind0.lead = 1.5f;
    // Only slots 0 and 1 have a positive weight. Slots 2 and 3 keep weight 0 and must be skipped.
    ai::learn_rate_update(target(), weights, cells, learning_form::rescaling);
    EXPECT_EQ(cells[0].weight, 0.5f);
    // The expected value is written as the same float expression rather than as a literal 1/3, so
    // both sides round the same way.
    EXPECT_EQ(cells[0].sum, (2.0f / 1.5f) * 0.5f * 0.5f);
    EXPECT_TRUE(same_pair(cells[1], {1.5625f, 1.5f}));
}

TEST_F(learning_target, plain_form_on_a_fresh_cell_takes_the_value_weight) {
    weights[2] = 1.0f;
    cells[2] = cell_value();
    // Source {2 / 2, 1}: the sum grows by 1 * 1 * 0.5, the weight by the value's weight without the rate.
    ai::learn_rate_update(target(), weights, cells, learning_form::plain);
    // The weight becomes 1 plus unset_weight: a fresh cell's weight plus the value's weight,
    // without the rate applied.
    EXPECT_TRUE(same_pair(cells[2], {0.5f, 1.0f + unset_weight}));
}

TEST_F(learning_target, slots_without_a_positive_weight_keep_their_cells) {
    // Each value fails a greater-than-zero test: zero, negative zero, a negative number and NaN.
    // NaN compares false against everything.
    const float not_positive[] = {0.0f, -0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()};
    for (int slot = 0; slot < 4; ++slot) {
        weights[slot] = not_positive[slot];
        cells[slot] = cell_value(3.0f, 2.0f);
    }
    // Both forms run on the same cells one after the other, so the second pass also shows that the
    // first left the cells at {3, 2}.
    for (learning_form form : {learning_form::rescaling, learning_form::plain}) {
        ai::learn_rate_update(target(), weights, cells, form);
        for (int slot = 0; slot < 4; ++slot) {
            EXPECT_TRUE(same_pair(cells[slot], {3.0f, 2.0f})) << "slot " << slot;
        }
    }
}

TEST_F(learning_target, without_accumulated_sums_the_source_is_the_value_over_the_count) {
    setting_override<bool> accumulate(insightful_net__accumulate_sums, false);
    // The value {2, 1} divided by the count 4 gives {0.5, 1}, with the weight unchanged.
    level().prediction_states.kind0.accumulated = 4.0f;
    const cell_value source = ai::estimate_slot_source(level().value, level().prediction_states.kind0, cell_value(),
                                                       1.0f, learning_form::rescaling);
    EXPECT_TRUE(same_pair(source, {0.5f, 1.0f}));
}

TEST_F(learning_target, the_plain_source_removes_the_statistic_cell_from_the_value) {
    level().prediction_states.kind1.state_value = cell_value(1.0f, 2.0f);
    // (mean 2 - mean 0.5) over acc 2, carried by the value's weight.
    const cell_value source = ai::estimate_slot_source(level().value, level().prediction_states.kind1, cell_value(),
                                                       1.0f, learning_form::plain);
    EXPECT_TRUE(same_pair(source, {0.75f, 1.0f}));
}

// Of the five combinations tried, only dual values off, sums accumulated and reset off gives the
// plain form.
TEST(first_cells_learning_form, plain_only_with_dual_values_off_sums_accumulated_and_not_reset) {
    struct form_case {
        bool dual;
        bool accumulate;
        bool reset;
        learning_form form;
    };
    const form_case cases[] = {
        {true, true, true, learning_form::rescaling},    {false, true, false, learning_form::plain},
        {true, true, false, learning_form::rescaling},   {false, true, true, learning_form::rescaling},
        {false, false, false, learning_form::rescaling},
    };
    for (const form_case& c : cases) {
        // All three settings are set again inside the loop, so no case inherits a flag from the
        // one before.
        setting_override<bool> dual(insightful_net__dual_values, c.dual);
        setting_override<bool> accumulate(insightful_net__accumulate_sums, c.accumulate);
        setting_override<bool> reset(insightful_net__reset_sums, c.reset);
        // The streamed flags show which combination failed.
        EXPECT_EQ(ai::first_cells_learning_form(), c.form) << c.dual << c.accumulate << c.reset;
    }
}

}  // namespace
