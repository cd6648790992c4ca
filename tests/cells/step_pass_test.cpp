/*
 * Checks the functions of one step pass on the fixture's network. classify_input_element pushes
 * its input value less its previous one into window entry 0 and sets eight class lanes from the
 * input value. classify_output_cell classes a cell that has no value from its two predictions.
 * push_operant_difference pushes the operant's target less its previous target.
 * classify_output_with_reference writes one set of lanes to the activation ring, the output line
 * and the assoc lines. copy_sorted_energy_levels orders levels by key, largest first.
 */
#include "cells/step_pass.h"

#include <gtest/gtest.h>

#include <vector>

#include "cells/energy_level_copy.h"
#include "network_fixture.h"

namespace {

using ai::cell_value;

// Compares sum and weight exactly, so pairs with equal means, such as {1, 1} and {2, 2}, still
// count as different.
bool same(const cell_value& a, const cell_value& b) { return a.sum == b.sum && a.weight == b.weight; }

template <int N>
std::vector<float> lanes_of(const ai::weights_A<N>& lanes) {
    // Copies the N lanes so a whole set can be compared with one EXPECT_EQ.
    return std::vector<float>(lanes.elements, lanes.elements + N);
}

using step_pass_test = network_fixture;

TEST_F(step_pass_test, InputElementPushesTheChangeOfItsInputValue) {
    // In the first case the means 3/1 and 1/2 give 3 − 0.5 = 2.5, pushed with the input's weight
    // 1. When one side is empty, the other side's pair is pushed, negated when it is the previous
    // one.
    const struct {
        const char* name;
        cell_value input;
        cell_value previous;
        cell_value pushed;
    } cases[] = {
        {"both set: the means subtract", cell_value(3.0f, 1.0f), cell_value(1.0f, 2.0f), cell_value(2.5f, 1.0f)},
        {"no previous value: the input unchanged", cell_value(3.0f, 1.0f), cell_value(), cell_value(3.0f, 1.0f)},
        {"no input: the previous sum negated with its weight", cell_value(), cell_value(1.0f, 2.0f),
         cell_value(-1.0f, 2.0f)},
    };
    for (const auto& c : cases) {
        ai::input_element& element = input(0);
        element.append_initialise();
        element.input_value = c.input;
        element.previous_input_value = c.previous;
        ai::classify_input_element(element);
        EXPECT_TRUE(same(element.window_sums.element_at(0)->value_groups.group1.value, c.pushed)) << c.name;
        EXPECT_EQ(element.ring_position, 0) << c.name;
        // A fresh ring's cursor is -1, so one push brings it to 0.
        EXPECT_EQ(element.echolines.ring_position, 0) << c.name << ": the activation ring advanced";
    }
}

TEST_F(step_pass_test, InputElementIsClassedByItsInputValue) {
    ai::input_element& element = input(1);
    element.input_value = cell_value(0.55f, 1.0f);
    ai::classify_input_element(element);
    // An input of 0.55 lights the first five of the eight lanes.
    EXPECT_EQ(lanes_of(element.classifier.class_activations), (std::vector<float>{1, 1, 1, 1, 1, 0, 0, 0}));
}

TEST_F(step_pass_test, OutputCellWithoutValueIsClassedByItsTwoPredictions) {
    ai::output_cell& cell = output(0);
    cell.prediction = cell_value(1.5f, 1.0f);
    cell.output_prediction = cell_value(-0.5f, 1.0f);
    ai::classify_output_cell(cell);
    EXPECT_EQ(lanes_of(cell.classifier.class_activations), (std::vector<float>{0, 1, 0, 0}))
        << "{1, 2} reads 0.5; either prediction alone, or their means added, would read otherwise";
    EXPECT_EQ(cell.echolines.ring_position, 0);
}

TEST_F(step_pass_test, OperantElementPushesTargetLessSampleSum) {
    operant().target = cell_value(3.0f, 1.0f);
    operant().previous_target = cell_value(1.0f, 1.0f);
    // {3, 1} less {1, 1} gives {2, 1}, which is read from window entry 3.
    ai::push_operant_difference(operant());
    EXPECT_TRUE(same(operant_entry(3).value_groups.group1.value, cell_value(2.0f, 1.0f)));
}

TEST_F(step_pass_test, OutputSelectionStoresWithoutAdvancingAndBroadcasts) {
    ai::output_cell& cell = output(0);
    ai::classify_output_with_reference(cell, cell_value(1.0f, 1.0f));
    const std::vector<float> expected{0, 1, 1, 1};
    EXPECT_EQ(cell.echolines.ring_position, -1);
    EXPECT_EQ(lanes_of(cell.echolines.activation_ring.element_at(cell.echolines.activation_ring.size() - 1)->weights),
              expected)
        << "a fresh ring's cursor addresses its last item";
    EXPECT_EQ(lanes_of(cell.echolines.output_line.element_at(0)->weights), expected);
    // assoc_lines[3] receives the same lanes as the output line.
    EXPECT_EQ(lanes_of(cell.echolines.assoc_lines[3].element_at(0)->weights), expected);
}

TEST_F(step_pass_test, EnergyLevelsAreCopiedLargestKeyFirst) {
    ai::operant_input_energy_levels_struct& levels = input(0).energy_levels;
    // Keys are pushed out of order, each with the value key × 10, so 0.9 carries 9.
    for (float key : {0.2f, 0.9f, 0.5f}) {
        ai::operant_input_energy_level_struct* level = levels.levels.emplace_back();
        level->key = key;
        level->value = key * 10.0f;
    }
    std::vector<ai::energy_level_entry> copy;
    ai::copy_sorted_energy_levels(levels, copy);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy[0].key, 0.9f);
    EXPECT_EQ(copy[0].value, 9.0f);
    EXPECT_EQ(copy[1].key, 0.5f);
    EXPECT_EQ(copy[2].key, 0.2f);

    // The three levels take the places of the first three entries, and all five are then ordered
    // by key, so the old 0.7 and -1 fall in among 0.9, 0.5 and 0.2.
    std::vector<ai::energy_level_entry> longer{{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.7f, 1.0f}, {-1.0f, 2.0f}};
    ai::copy_sorted_energy_levels(levels, longer);
    ASSERT_EQ(longer.size(), 5u) << "never shrunk";
    const float keys[] = {0.9f, 0.7f, 0.5f, 0.2f, -1.0f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(longer[i].key, keys[i]) << "entry " << i;
    }
}

}  // namespace
