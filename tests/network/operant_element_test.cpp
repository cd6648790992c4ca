/*
 * Tests ai::operant_element both when slot-constructed, with empty lists, and when appended to a
 * segmented list, which gives it four numbered window entries and a 33-entry history ring. Further
 * tests cover the step end, the value-history reset, the first-window readers and the release of
 * both lists. The fixture appends one element in SetUp and clears the list in TearDown.
 */
#include "network/operant_element.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "memory/segmented_linked_list_customsize.h"
#include "pair_checks.h"

namespace {

using ai::cell_value;

TEST(operant_element, slot_constructor_gives_no_window_entries_and_no_history) {
    ai::operant_element element;
    EXPECT_EQ(element.index, -1);
    EXPECT_EQ(element.window_sums.size(), 0);
    EXPECT_EQ(element.history_ring.size(), 0);
}

class appended_operant_element : public testing::Test {
protected:
    // emplace_back returns a pointer to the new slot, which the tests use until TearDown clears
    // the list.
    void SetUp() override { element = list.emplace_back(); }
    void TearDown() override { list.clear(); }

    linked_list::segmented_linked_list_customsize<ai::operant_element> list;
    ai::operant_element* element = nullptr;
};

TEST_F(appended_operant_element, has_empty_pairs_four_numbered_windows_and_33_history_pairs) {
    for (const cell_value* pair : {&element->value, &element->target, &element->previous_target,
                                   &element->difference, &element->previous_difference}) {
        EXPECT_TRUE(is_empty_pair(*pair));
    }
    ASSERT_EQ(element->window_sums.size(), 4);
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(element->window_sums.element_at(k)->index, k);
    }
    EXPECT_EQ(element->history_ring.size(), 33);
    // The ring position starts at -1, the same value that reset_value_history puts back.
    EXPECT_EQ(element->ring_position, -1);
}

TEST_F(appended_operant_element, step_end_moves_target_and_difference_and_empties_the_value) {
    element->value = cell_value(1.0f, 1.0f);
    element->target = cell_value(2.0f, 1.0f);
    element->difference = cell_value(1.0f, 1.0f);
    element->end_step();
    EXPECT_TRUE(is_empty_pair(element->value));
    EXPECT_TRUE(is_empty_pair(element->target));
    EXPECT_EQ(element->previous_target.sum, 2.0f);
    EXPECT_EQ(element->previous_difference.sum, 1.0f);
}

TEST_F(appended_operant_element, value_history_reset_twice_equals_once) {
    element->ring_position = 3;
    element->history_ring.element_at(3)->value = cell_value(1.0f, 1.0f);
    element->window_sums.element_at(1)->value_groups.group2.value = cell_value(2.0f, 1.0f);
    element->window_sums.element_at(1)->value_groups.group2.prediction = cell_value(3.0f, 1.0f);
    // A second call must leave the same state: the position is back at -1, the ring keeps its 33
    // entries, and window 1's group-2 value is emptied while its prediction 3 survives.
    element->reset_value_history();
    const cell_value prediction_after_one = element->window_sums.element_at(1)->value_groups.group2.prediction;
    element->reset_value_history();
    EXPECT_EQ(element->ring_position, -1);
    EXPECT_EQ(element->history_ring.size(), 33);
    EXPECT_TRUE(is_empty_pair(element->history_ring.element_at(3)->value));
    EXPECT_TRUE(is_empty_pair(element->window_sums.element_at(1)->value_groups.group2.value));
    EXPECT_EQ(element->window_sums.element_at(1)->value_groups.group2.prediction.sum, prediction_after_one.sum);
    EXPECT_EQ(prediction_after_one.sum, 3.0f);
}

TEST_F(appended_operant_element, first_window_readers_give_group_one_prediction_and_reweighted_error) {
    const struct {
        const char* behaviour;
        cell_value value;
        cell_value prediction;
        cell_value expected_error;
    } cases[] = {
        {"a set difference takes the weight of the value", {6, 3}, {1, 1}, {3, 3}},
        {"an unset value gives the negated prediction at the unset weight", {}, {2, 1},
         {-2 * unset_weight, unset_weight}},
        {"with both unset the difference stays unset", {}, {}, {-0.0f, unset_weight}},
    };
    auto& group1 = element->window_sums.element_at(0)->value_groups.group1;
    // Window 1 gets its own prediction, so a reader that took the wrong window would show 9
    // instead of window 0's group-1 prediction.
    element->window_sums.element_at(1)->value_groups.group1.prediction = cell_value(9, 9);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.behaviour);
        group1.value = c.value;
        group1.prediction = c.prediction;
        // In the first case the value {6, 3} and the prediction {1, 1} give an error of sum 3 at
        // the value's weight 3. Without a set value, the prediction's sum 2 is negated and scaled
        // by unset_weight.
        EXPECT_TRUE(same_pair(element->first_window_prediction(), c.prediction));
        // The expected -0.0f compares equal to 0.0f under ==, so the sign of a zero sum goes
        // unchecked.
        EXPECT_TRUE(same_pair(element->first_window_prediction_error(), c.expected_error));
    }
}

TEST_F(appended_operant_element, release_gives_back_the_history_and_the_windows) {
    // clean_up returns the segments of both lists, leaving a segment count of 0 for each.
    element->clean_up();
    EXPECT_EQ(element->history_ring.segment_count, 0);
    EXPECT_EQ(element->window_sums.segment_count, 0);
}

}  // namespace
