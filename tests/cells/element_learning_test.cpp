/*
 * Runs the learning and energy passes of whole elements against the network fixture.
 * learn_output_element works on an output cell's delay and association lines, and
 * classify_with_reference on an input's echo lines. energy_element_pass folds classifier
 * predictions into an operant entry, and operant_classifier_learning_pass runs over the
 * discriminant cells' splitters. Each test seeds a few weights and entry values, runs one pass,
 * and checks where classifiers were created and what they learned.
 */
#include "cells/element_learning.h"

#include <gtest/gtest.h>

#include "cells/classifier_learning_pass.h"
#include "cells/energy_element_pass.h"
#include "tests/cells/network_fixture.h"
#include "tests/network/pair_checks.h"

namespace {

using ai::cell_value;

class element_learning : public network_fixture {
protected:
    // Shortcuts to output 0's echo lines and to entry k of one of its association lines, the lists
    // these tests seed and inspect.
    static ai::output_echo_lines& output_lines() { return output(0).echolines; }
    static ai::echo_line_side<3>::assoc_entry& output_entry(int line, int k) {
        return *output_lines().assoc_lines[line].element_at(k);
    }
};

TEST_F(element_learning, an_output_cell_learns_the_lists_of_its_active_entries_from_its_delay_lines) {
    output_lines().delay_lines[1].element_at(2)->weights[3] = 0.5f;
    output_lines().delay_lines[1].element_at(3)->weights[0] = -0.0f;
    output_entry(1, 0).weights[1] = 1.0f;  // reseeded to zero from delay line 1
    operant_entry(1).value_groups.group1.value = cell_value(1.0f, 1.0f);
    input_entry(2, 1).value_groups.group1.value = cell_value(1.0f, 1.0f);

    ai::learn_output_element(output(0));

    EXPECT_EQ(output_lines().line_state, ai::seeded_from_delay_lines);
    // Entry 2 (lane 3 at 0.5) and entry 3 (lane 0 at -0.0, active by its bits) create one classifier
    // per list; entries 0 and 1 hold zero vectors and create none.
    for (int k = 0; k < ai::echo_line_items; ++k) {
        const std::int32_t expected = k >= 2 ? 1 : 0;
        EXPECT_EQ(output_entry(1, k).to_operants.size(), expected) << "entry " << k;
        EXPECT_EQ(output_entry(1, k).to_inputs.size(), expected) << "entry " << k;
    }
    const auto& created = *output_entry(1, 2).to_inputs.element_at(0);
    EXPECT_EQ(created.target_entry, &input_entry(2, 1));
    // Lane 3 had weight 0.5, so its split factor moved from 0 halfway to 0.25.
    EXPECT_EQ(created.split_factors[3], 0.25f);
    EXPECT_GT(created.class_values[3].weight, unset_weight);
    // Entry 3's only weight is -0.0 in lane 0, so its operant classifier was created but its slot
    // 0 stays empty.
    EXPECT_TRUE(is_empty_pair(output_entry(1, 3).to_operants.element_at(0)->class_values[0]));
}

TEST_F(element_learning, output_selection_of_an_input_stores_at_the_cursor_and_broadcasts) {
    ai::input_echo_lines& lines = input(1).echolines;
    const std::int32_t last = lines.activation_ring.size() - 1;
    ai::classify_with_reference(input(1), cell_value(3.0f, 3.0f));

    // Mean 1 is class 7's centre: with a threshold of 0 every class up to it is in range.
    EXPECT_EQ(lines.ring_position, -1);
    const auto& stored = lines.activation_ring.element_at(last)->weights;
    const auto& current = lines.output_line.element_at(0)->weights;
    const auto& entry0 = lines.assoc_lines[3].element_at(0)->weights;
    for (int lane = 0; lane < 8; ++lane) {
        EXPECT_EQ(stored[lane], 1.0f);
        EXPECT_EQ(current[lane], 1.0f);
        EXPECT_EQ(entry0[lane], 1.0f);
    }
}

TEST_F(element_learning, the_energy_step_of_an_output_cell_folds_its_current_class_into_energy_sums) {
    auto& classifier = add_classifier(output_entry(0, 0).to_operants, operant_entry(0));
    add_classifier(output_entry(0, 1).to_operants, operant_entry(0)).class_values[1] = cell_value(9.0f, 1.0f);
    classifier.class_values[1] = cell_value(2.0f, 1.0f);
    output_entry(0, 1).weights[1] = 1.0f;
    // An unset value: the reference is the two predictions added field by field, mean 0.4.
    output(0).prediction = cell_value(0.25f, 0.5f);
    output(0).output_prediction = cell_value(0.15f, 0.5f);

    ai::energy_element_pass(output(0));

    const auto& class_vector = output(0).classifier.class_activations;
    // Lane 0 reads 0 and lane 1 reads 1, and the same class 1 is written to the output line's
    // current entry.
    EXPECT_EQ(class_vector[0], 0.0f);
    EXPECT_EQ(class_vector[1], 1.0f);
    EXPECT_EQ(output_lines().output_line.element_at(0)->weights[1], 1.0f);
    EXPECT_EQ(output_lines().ring_position, -1);
    // Entry 0's classifier alone folds: slot 1 at weight 1.
    EXPECT_TRUE(same_pair(operant_entry(0).value_groups.group3.prediction, {2.0f, 1.0f}));
}

TEST_F(element_learning, the_array_learning_pass_creates_classifiers_for_the_visited_pairs_only) {
    // Two delay line entries are seeded, output 0's entry 1 at lane 2 and input 1's entry 3 at
    // lane 5, and only operant entry 0 has a value to target.
    output(0).echolines.delay_lines[0].element_at(1)->weights[2] = 1.0f;
    input(1).echolines.delay_lines[0].element_at(3)->weights[5] = 0.5f;
    operant_entry(0).value_groups.group1.value = cell_value(1.0f, 1.0f);

    ai::operant_classifier_learning_pass(*containers::discriminant_cells);

    std::int32_t lists_with_classifiers = 0;
    containers::discriminant_cells->for_each_splitter([&](ai::association_array_splitter& splitter) {
        lists_with_classifiers += splitter.to_operants.size() + splitter.to_inputs.size();
    });
    // Across every splitter exactly one classifier exists, in a single list.
    EXPECT_EQ(lists_with_classifiers, 1);
    auto& splitter = containers::discriminant_cells->cells[0][0][1][1][3];
    ASSERT_EQ(splitter.to_operants.size(), 1);
    // Slot 8 * 2 + 5 carries 1 * 0.5; its split factor moved halfway toward it.
    EXPECT_EQ(splitter.to_operants.element_at(0)->split_factors[21], 0.25f);
    // The neighbouring slot 20 has no weight, so its split factor stays at 0.
    EXPECT_EQ(splitter.to_operants.element_at(0)->split_factors[20], 0.0f);
}

}  // namespace
