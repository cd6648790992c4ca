/*
 * Tests ai::input_window_entry's four groups through the slot constructor, end_step,
 * append_initialise, seed_evaluation, reset_history and clean_up. numbers_of flattens an entry's
 * flag, index and every group's pairs, leads and accumulators into one vector, so that two entries
 * compare in full. fill_step gives an entry set, unset and zero-weight values, predictions and
 * non-zero states.
 */
#include "network/window_entry.h"

#include <gtest/gtest.h>

#include <vector>

#include "pair_checks.h"
#include "setting_override.h"

namespace {

using ai::cell_value;
using entry_type = ai::input_window_entry;

// Every number of an entry, in field order, to compare two entries.
template <class Group>
void append_group(std::vector<float>& out, const Group& group) {
    // The cast gives all four braced elements one pointer type, so the initializer list can deduce
    // its element type.
    for (const cell_value* pair : {&group.value, static_cast<const cell_value*>(&group.prediction),
                                   &group.prediction_states.kind0.state_value,
                                   &group.prediction_states.kind1.state_value}) {
        out.push_back(pair->sum);
        out.push_back(pair->weight);
    }
    out.push_back(group.prediction_states.kind0.lead);
    out.push_back(group.prediction_states.kind0.accumulated);
    out.push_back(group.prediction_states.kind1.lead);
    out.push_back(group.prediction_states.kind1.accumulated);
}

std::vector<float> numbers_of(const entry_type& entry) {
    std::vector<float> out{static_cast<float>(entry.prediction_flag), static_cast<float>(entry.index)};
    append_group(out, entry.value_groups.group1);
    append_group(out, entry.value_groups.group2);
    append_group(out, entry.value_groups.group3);
    append_group(out, entry.value_groups.group4);
    return out;
}

// An entry in the middle of a step: set and unset values, predictions, non-zero states.
void fill_step(entry_type& entry) {
    entry.prediction_flag = 1;
    entry.value_groups.group1.value = cell_value(1.0f, 1.0f);
    entry.value_groups.group1.prediction = cell_value(9.0f, 3.0f);
    entry.value_groups.group2.prediction = cell_value(2.0f, 4.0f);
    // The weight is 0 with a non-zero sum, to show how the step end treats a zero weight.
    entry.value_groups.group3.value = cell_value(5.0f, 0.0f);
    entry.value_groups.group4.prediction = cell_value(6.0f, 2.0f);
    entry.value_groups.group1.prediction_states.kind0.lead = 0.5f;
    entry.value_groups.group1.prediction_states.kind0.accumulated = 7.0f;
    // Kind 1 gets an accumulated 8 that later checks expect to survive.
    entry.value_groups.group1.prediction_states.kind1.accumulated = 8.0f;
}

TEST(window_entry, slot_constructor_makes_an_empty_entry_without_position) {
    entry_type entry;
    EXPECT_EQ(entry.index, -1);
    EXPECT_EQ(entry.prediction_flag, 0);
    EXPECT_TRUE(same_pair(entry.value_groups.group1.value, empty_pair));
    EXPECT_TRUE(same_pair(entry.value_groups.group3.prediction, empty_pair));
    EXPECT_EQ(entry.value_groups.group2.prediction_states.kind0.lead, 0.0f);
    // Slot construction allocates no segment for the reference list.
    EXPECT_EQ(entry.value_groups.group4.assoc_cell_ptrs.segment_count, 0);
    EXPECT_EQ(entry.value_groups.group4.assoc_cell_ptrs.get_container(), nullptr);
}

TEST(window_entry, step_end_keeps_set_values_and_falls_back_to_predictions) {
    entry_type entry;
    fill_step(entry);
    // The settings are at their start values here, with reset_sums and accumulate_sums both true.
    entry.end_step();

    EXPECT_EQ(entry.prediction_flag, 0);
    EXPECT_TRUE(same_pair(entry.value_groups.group1.value, cell_value(1.0f, 1.0f)));  // set: kept
    EXPECT_TRUE(same_pair(entry.value_groups.group2.value, cell_value(2.0f, 4.0f)));  // unset: prediction
    // Group 3's weight-0 value counts as unset and its prediction is empty, so the fallback leaves
    // the empty pair.
    EXPECT_TRUE(same_pair(entry.value_groups.group3.value, empty_pair));  // weight 0 counts as unset
    EXPECT_TRUE(same_pair(entry.value_groups.group4.value, cell_value(6.0f, 2.0f)));
    for (const cell_value* prediction :
         {&entry.value_groups.group1.prediction, &entry.value_groups.group2.prediction,
          &entry.value_groups.group3.prediction, &entry.value_groups.group4.prediction}) {
        EXPECT_TRUE(same_pair(*prediction, empty_pair));
    }
    EXPECT_EQ(entry.value_groups.group1.prediction_states.kind0.lead, 0.0f);
    // Kind 0's accumulated 7 is cleared under the start settings, while kind 1's 8 is kept.
    EXPECT_EQ(entry.value_groups.group1.prediction_states.kind0.accumulated, 0.0f);
    EXPECT_EQ(entry.value_groups.group1.prediction_states.kind1.accumulated, 8.0f);
}

TEST(window_entry, step_end_twice_equals_step_end_once) {
    entry_type once;
    entry_type twice;
    fill_step(once);
    fill_step(twice);
    once.end_step();
    twice.end_step();
    twice.end_step();
    // Every number must match, so a second end_step may change nothing.
    EXPECT_EQ(numbers_of(twice), numbers_of(once));
}

TEST(window_entry, initialiser_and_step_end_keep_kind0_sums_when_the_rule_does_not_clear_them) {
    // The overrides lift the clearing rule for this test only and restore both settings on exit.
    setting_override<bool> reset_sums(insightful_net__reset_sums, false);
    setting_override<bool> accumulate_sums(insightful_net__accumulate_sums, true);
    entry_type entry;
    fill_step(entry);
    entry.append_initialise();
    EXPECT_EQ(entry.value_groups.group1.prediction_states.kind0.accumulated, 7.0f);
    entry.end_step();
    EXPECT_EQ(entry.value_groups.group1.prediction_states.kind0.accumulated, 7.0f);
}

TEST(window_entry, initialiser_empties_every_group_and_keeps_the_index) {
    entry_type entry;
    fill_step(entry);
    entry.index = 2;
    entry.append_initialise();
    entry_type fresh;
    // fresh takes the index that append_initialise keeps, so all its other numbers must match the
    // slot constructor's.
    fresh.index = 2;
    // Kind 1's accumulated float is left to the file and the computations.
    fresh.value_groups.group1.prediction_states.kind1.accumulated = 8.0f;
    EXPECT_EQ(numbers_of(entry), numbers_of(fresh));
}

TEST(window_entry, evaluation_seeding_copies_the_step_prediction_also_when_empty) {
    entry_type entry;
    entry.value_groups.group3.prediction = cell_value(4.0f, 1.0f);
    entry.seed_evaluation();
    // seed_evaluation copies group 2's prediction into group 3, so an empty group-2 prediction
    // replaces group 3's 4.0 with the empty pair.
    EXPECT_TRUE(same_pair(entry.value_groups.group3.prediction, empty_pair));
    entry.value_groups.group2.prediction = cell_value(2.0f, 8.0f);
    entry.seed_evaluation();
    EXPECT_TRUE(same_pair(entry.value_groups.group3.prediction, cell_value(2.0f, 8.0f)));
}

TEST(window_entry, history_reset_empties_only_the_current_values) {
    entry_type entry;
    fill_step(entry);
    entry.reset_history();
    EXPECT_TRUE(same_pair(entry.value_groups.group1.value, empty_pair));
    // reset_history empties group 1's value but keeps its prediction {9, 3}.
    EXPECT_TRUE(same_pair(entry.value_groups.group1.prediction, cell_value(9.0f, 3.0f)));
}

TEST(window_entry, release_and_initialiser_give_the_reference_list_back) {
    entry_type entry;
    auto& references = entry.value_groups.group4.assoc_cell_ptrs;
    references.emplace_back();
    references.emplace_back();
    entry.clean_up();
    // clean_up returns the segment that holds the two references.
    EXPECT_EQ(references.segment_count, 0);

    references.emplace_back();
    entry.append_initialise();
    // append_initialise also releases the list, so a reference added after clean_up is freed
    // again.
    EXPECT_EQ(references.segment_count, 0);
}

}  // namespace
