/*
 * Tests the operant network's accessors against network_object_fixture's one output cell, three
 * input elements and one operant. The tests check which of a cell's pairs a read chooses and that
 * indexes outside the cell counts read zero or null and write nothing. They also check how the
 * operant setters fill the difference and previous target, how the collect_ methods size the
 * vectors they fill, and what each chart row holds.
 */
#include <gtest/gtest.h>

#include <vector>

#include "network_fixture.h"

namespace {

using ai::cell_value;

const cell_value empty_pair;

bool same_pair(const cell_value& a, const cell_value& b) { return a.sum == b.sum && a.weight == b.weight; }

class value_accessors_test : public network_object_fixture {};

TEST_F(value_accessors_test, the_output_value_falls_back_to_the_output_prediction) {
    // Values are means, sum / weight: the prediction (1, 2) reads 0.5, and a set output_value (3,
    // 4) takes over and reads 0.75.
    EXPECT_EQ(net.get_output_value(0), 0.0f) << "both pairs empty";
    output(0).output_prediction = cell_value(1.0f, 2.0f);
    EXPECT_EQ(net.get_output_value(0), 0.5f);
    EXPECT_TRUE(same_pair(net.get_output_pair(0), cell_value(1.0f, 2.0f)));
    output(0).output_value = cell_value(3.0f, 4.0f);
    EXPECT_EQ(net.get_output_value(0), 0.75f);
}

TEST_F(value_accessors_test, outputs_beyond_the_count_read_zero_and_take_no_write) {
    output(0).output_prediction = cell_value(1.0f, 2.0f);
    // Both past-the-end and negative indexes are tried.
    for (std::int32_t beyond : {1, 3, 9, -1}) {
        EXPECT_EQ(net.get_output_value(beyond), 0.0f) << beyond;
        net.set_output_value(beyond, 0.0f);
        net.set_output_input_value(beyond, 0.0f);
        EXPECT_EQ(net.get_output_energy_levels(beyond), nullptr) << beyond;
    }
    EXPECT_TRUE(same_pair(output(0).output_prediction, cell_value(1.0f, 2.0f)));
    // Index 3 is one past the three input elements.
    EXPECT_EQ(net.get_previous_input_value(3), 0.0f) << "a loaded network may hold fewer inputs";
}

TEST_F(value_accessors_test, set_output_value_writes_value_prediction_and_annealed_value_but_not_the_output_value) {
    net.set_output_value(0, 0.3f);
    EXPECT_EQ(net.get_output_value(0), 0.3f);
    EXPECT_TRUE(same_pair(output(0).value, cell_value(0.3f, 1.0f)));
    EXPECT_TRUE(same_pair(output(0).annealed_value, cell_value(0.3f, 1.0f)));
    output(0).output_value = cell_value(0.6f, 1.0f);
    net.set_output_value(0, 0.3f);
    // output_value (0.6, 1) is read first, so the second write of 0.3 does not show through
    // get_output_value.
    EXPECT_EQ(net.get_output_value(0), 0.6f) << "a set output value stands before the written prediction";
}

TEST_F(value_accessors_test, the_operant_setters_keep_the_difference_and_add_only_weighted_samples) {
    operant().previous_target = cell_value(1.0f, 1.0f);
    net.set_operant_value(cell_value(0.25f, 1.0f));
    // The first pair sets the target, from which the difference 1.0 - 0.25 = 0.75 follows; the
    // second pair feeds previous_target only when its weight is nonzero.
    net.set_operant_target(cell_value(1.0f, 1.0f), cell_value(0.0f, 0.0f));
    EXPECT_TRUE(same_pair(operant().previous_target, cell_value(1.0f, 1.0f))) << "a sample of weight 0 adds nothing";
    EXPECT_FLOAT_EQ(operant().difference.mean(), 0.75f);
    EXPECT_FLOAT_EQ(net.operant_difference_sum(), 0.75f);
    net.set_operant_target(cell_value(1.0f, 1.0f), cell_value(0.5f, 1.0f));
    EXPECT_FLOAT_EQ(operant().previous_target.mean(), 1.5f);
}

TEST_F(value_accessors_test, the_annealed_input_goes_to_the_operant_side_only_under_measure_one) {
    net.set_annealed_input(1, 0.4f, false);
    EXPECT_TRUE(same_pair(input(1).annealed_value, cell_value(0.4f, 1.0f)));
    // With the flag set, the value is meant for the operant side, but that side is written only
    // under measure one.
    net.set_annealed_input(1, 0.9f, true);
    EXPECT_TRUE(same_pair(input(1).operant_value, empty_pair)) << "the measure is 2";
}

TEST_F(value_accessors_test, output_collections_count_and_grow_but_never_shrink) {
    output(0).output_prediction = cell_value(0.5f, 1.0f);
    std::vector<cell_value> pairs(5);
    // The vector starts at 5 and ends at 1: collect_output_pairs sizes it to the one output cell
    // whatever count is passed, -1 included.
    net.collect_output_pairs(pairs, 2);
    ASSERT_EQ(pairs.size(), 1u);
    EXPECT_TRUE(same_pair(pairs[0], cell_value(0.5f, 1.0f)));
    net.collect_output_pairs(pairs, -1);
    EXPECT_EQ(pairs.size(), 1u);

    std::vector<ai::output_state_record> states(3);
    net.collect_output_states(states);
    EXPECT_EQ(states.size(), 3u) << "a longer vector keeps its length";
    EXPECT_TRUE(same_pair(states[0].reference, states[0].prediction_sum)) << "an unset value reads the predictions";

    std::vector<ai::input_chart_point> points;
    // The point vector grows to the count asked for, and a later count of 0 leaves it at 2.
    net.collect_input_chart_points(points, 2);
    EXPECT_EQ(points.size(), 2u);
    net.collect_input_chart_points(points, 0);
    EXPECT_EQ(points.size(), 2u);

    std::vector<std::vector<ai::energy_level_entry>> levels;
    net.collect_output_energy_levels(levels);
    EXPECT_EQ(levels.size(), 4u) << "one list per output cell and input element";
}

TEST_F(value_accessors_test, the_output_state_difference_is_carried_by_the_value_weight) {
    output(0).value = cell_value(2.0f, 2.0f);
    output(0).prediction = cell_value(0.25f, 1.0f);
    output(0).output_prediction = cell_value(0.25f, 1.0f);
    std::vector<ai::output_state_record> states;
    net.collect_output_states(states);
    ASSERT_EQ(states.size(), 1u);
    // prediction (0.25, 1) plus output_prediction (0.25, 1) gives (0.5, 2); the difference takes
    // weight 2 from the value and mean 1.0 - 0.25 = 0.75.
    EXPECT_TRUE(same_pair(states[0].prediction_sum, cell_value(0.5f, 2.0f)));
    EXPECT_TRUE(same_pair(states[0].reference, output(0).value));
    EXPECT_EQ(states[0].difference.weight, 2.0f);
    EXPECT_FLOAT_EQ(states[0].difference.mean(), 0.75f);
}

TEST_F(value_accessors_test, the_chart_rows_show_every_cell_with_its_preferred_value_and_discrepancy) {
    operant().value = cell_value(0.25f, 1.0f);
    operant().target = cell_value(1.0f, 1.0f);
    ai::CHART_DATA_STRUCT_A charts;
    // These layout numbers are copied into each chart row, as the operant row's layout_first
    // shows.
    charts.layout_first = 16;
    charts.layout_second = 4;
    net.collect_redraw_data(charts);
    // The rows run inputs 0 to 2, then the output at 3, then the operant at 4.
    ASSERT_EQ(charts.charts.size(), 5u);
    const ai::CHART_DATA_STRUCT& operant_row = charts.charts[4];
    EXPECT_EQ(operant_row.caption, "operant 0");
    EXPECT_EQ(operant_row.side, ai::chart_side_operants);
    EXPECT_EQ(operant_row.layout_first, 16);
    const ai::CHART_DATA_POINT& point = operant_row.lines.at(0).points.at(0).at(0);
    EXPECT_EQ(point.preferred.mean(), 1.0f);
    EXPECT_EQ(point.actual.mean(), 0.25f);
    // Discrepancy is actual minus preferred: 0.25 - 1.0 = -0.75.
    EXPECT_EQ(point.discrepancy.mean(), -0.75f);
    EXPECT_EQ(point.off_target, 1);
    EXPECT_EQ(charts.charts[0].caption, "input 0");
    EXPECT_EQ(charts.charts[3].caption, "output 0");
}

}  // namespace
