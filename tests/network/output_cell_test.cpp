/*
 * Tests ai::output_cell. The slot constructor's empty classifier and echo lines are set against an
 * appended cell's four centres and 33-entry activation ring. Further tests cover the release of
 * every list the cell owns, measured by heap use, the step end for set and unset values, and the
 * kind-0 clearing rule. The last tests check the value readers with and without input annealing.
 */
#include "network/output_cell.h"

#include <gtest/gtest.h>

#include "accumulated_rule_cases.h"
#include "heap_in_use.h"
#include "memory/segmented_linked_list_customsize.h"
#include "pair_checks.h"
#include "setting_override.h"

namespace {

using ai::cell_value;
using cell_list = linked_list::segmented_linked_list_customsize<ai::output_cell>;

TEST(output_cell, slot_constructor_gives_empty_centres_and_no_echo_line_entries) {
    ai::output_cell cell;
    EXPECT_EQ(cell.index, -1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(same_pair(cell.classifier.class_centres[i], empty_pair));
    }
    EXPECT_EQ(cell.echolines.assoc_lines[0].size(), 0);
    EXPECT_EQ(cell.echolines.activation_ring.size(), 0);
    EXPECT_TRUE(same_pair(cell.annealed_value, empty_pair));
}

TEST(output_cell, appended_cell_has_four_centres_from_0_to_1_and_its_echo_lines) {
    cell_list list;
    ai::output_cell& cell = *list.emplace_back();
    // The four centres step by one third from 0 to 1, each at weight 1.
    const float centres[] = {0.0f, 0.33333334f, 0.6666667f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cell.classifier.class_centres[i].sum, centres[i]) << i;
        EXPECT_EQ(cell.classifier.class_centres[i].weight, 1.0f);
    }
    EXPECT_EQ(cell.classifier.class_count, 4);
    EXPECT_EQ(cell.echolines.activation_ring.size(), 33);
    EXPECT_EQ(cell.echolines.assoc_lines[3].element_at(3)->index, 3);
    EXPECT_EQ(cell.prediction_flag, 0);
    EXPECT_EQ(cell.output_prediction_flag, 0);
    list.clear();
}

TEST(output_cell, release_gives_back_the_classifier_lists_of_the_association_entries) {
    cell_list list;
    list.emplace_back();
    list.pop_back(true, false);  // keeps the list's segment, so that only the cell's own lists count
    // Heap use is read only now, with the kept segment already counted, so after clean_up any
    // bytes above this baseline would come from the cell's own lists.
    const std::size_t baseline = heap_bytes_in_use();
    ai::output_cell& cell = *list.emplace_back();
    auto& entry = *cell.echolines.assoc_lines[2].element_at(1);
    entry.to_operants.emplace_back();
    entry.to_inputs.emplace_back();
    cell.energy_levels.levels.emplace_back();

    // Heap use must then be back at the baseline: the two classifier lists of the association
    // entry, the energy levels and the echo lines' own segments all have to be freed.
    cell.clean_up();

    EXPECT_EQ(cell.echolines.assoc_lines[2].segment_count, 0);
    EXPECT_EQ(cell.energy_levels.levels.segment_count, 0);
    EXPECT_EQ(heap_bytes_in_use(), baseline);
    list.clear();
}

struct step_end_case {
    const char* name;
    cell_value current;
    cell_value prediction;
    cell_value expected_previous;
};

class output_cell_step_end : public testing::TestWithParam<step_end_case> {};

TEST_P(output_cell_step_end, both_levels_fall_back_to_their_prediction_when_unset) {
    const step_end_case& step = GetParam();
    ai::output_cell cell;
    cell.value = step.current;
    cell.prediction = step.prediction;
    cell.output_value = step.current;
    cell.output_prediction = step.prediction;
    cell.prediction_flag = 1;
    cell.output_prediction_flag = 1;

    // end_step keeps a set value as the previous value and takes the prediction when the value is
    // unset. It then empties the four current pairs and clears both flags. The cell and its output
    // level behave alike.
    cell.end_step();

    EXPECT_TRUE(same_pair(cell.previous_value, step.expected_previous));
    EXPECT_TRUE(same_pair(cell.previous_output_value, step.expected_previous));
    const cell_value* emptied_pairs[] = {&cell.value, &cell.prediction, &cell.output_value,
                                         &cell.output_prediction};
    for (const cell_value* emptied : emptied_pairs) {
        EXPECT_TRUE(same_pair(*emptied, empty_pair));
    }
    EXPECT_EQ(cell.prediction_flag, 0);
    EXPECT_EQ(cell.output_prediction_flag, 0);
}

INSTANTIATE_TEST_SUITE_P(
    cases, output_cell_step_end,
    testing::Values(
        step_end_case{"set_value_is_kept", cell_value(1.0f, 1.0f), cell_value(2.0f, 1.0f), cell_value(1.0f, 1.0f)},
        step_end_case{"unset_value_takes_the_prediction", cell_value(), cell_value(2.0f, 1.0f), cell_value(2.0f, 1.0f)},
        step_end_case{"both_unset_leave_an_empty_previous_value", cell_value(), cell_value(), cell_value()}),
    [](const testing::TestParamInfo<step_end_case>& row) { return row.param.name; });

class output_cell_accumulated_rule : public testing::TestWithParam<accumulated_rule_case> {};

TEST_P(output_cell_accumulated_rule, initialiser_and_step_end_clear_kind0_only_under_the_rule) {
    const accumulated_rule_case& rule = GetParam();
    const accumulated_rule_settings settings(rule);
    ai::output_cell cell;
    auto& states = cell.prediction_states;
    // Both accumulators start non-zero so that any clearing shows, and kind 1 must keep its 7
    // through both calls.
    states.kind0.accumulated = 5.0f;
    states.kind1.accumulated = 7.0f;

    cell.append_initialise();
    EXPECT_EQ(states.kind0.accumulated, rule.kind0_cleared ? 0.0f : 5.0f);
    EXPECT_EQ(states.kind1.accumulated, 7.0f);

    // The accumulator is set again so that the step end's own clearing can be told apart from the
    // initialiser's.
    states.kind0.accumulated = 6.0f;
    cell.end_step();
    EXPECT_EQ(states.kind0.accumulated, rule.kind0_cleared ? 0.0f : 6.0f);
    EXPECT_EQ(states.kind1.accumulated, 7.0f);
    cell.clean_up();
}

INSTANTIATE_TEST_SUITE_P(settings, output_cell_accumulated_rule, testing::ValuesIn(accumulated_rule_cases),
                         accumulated_rule_name);


TEST(output_cell, effective_value_falls_back_to_the_two_predictions_added_field_by_field) {
    ai::output_cell cell;
    cell.value = ai::cell_value(9.0f, unset_weight);
    cell.prediction = ai::cell_value(1.0f, 2.0f);
    cell.output_prediction = ai::cell_value(3.0f, 4.0f);
    // With an unset value, the effective value is the two predictions added: sums 1 + 3 = 4 and
    // weights 2 + 4 = 6.
    EXPECT_TRUE(same_pair(cell.effective_value(), ai::cell_value(4.0f, 6.0f)));
    // insightful_net__anneal_inputs starts false, so the reference value follows the effective
    // value.
    EXPECT_TRUE(same_pair(cell.reference_value(), cell.effective_value())) << "the annealer's flag is clear";
    cell.value = ai::cell_value(9.0f, 1.0f);
    // At weight 1 the value counts as set and is returned as it stands, its sum 9 overriding both
    // predictions.
    EXPECT_TRUE(same_pair(cell.effective_value(), cell.value));
}

TEST(output_cell, reference_value_is_the_annealed_value_while_the_annealer_searches) {
    // The override puts the setting back to false when the test ends, so later tests see the start
    // value again.
    setting_override<bool> annealing(insightful_net__anneal_inputs, true);
    ai::output_cell cell;
    cell.annealed_value = ai::cell_value(0.5f, 1.0f);
    EXPECT_TRUE(same_pair(cell.reference_value(), cell.annealed_value));
}

}  // namespace
