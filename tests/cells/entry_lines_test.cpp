#include "cells/entry_lines.h"

#include <vector>

#include <gtest/gtest.h>

#include "cells/entry_dispatch.h"
#include "tests/cells/network_fixture.h"
#include "tests/network/pair_checks.h"
#include "tests/network/setting_override.h"

namespace {

using ai::cell_value;

// What the dispatch handed out: the entry's number and the first lane of the vector it folds with.
struct handed_entry {
    std::int32_t entry;
    float vector_lane;
    bool operator==(const handed_entry& other) const {
        return entry == other.entry && vector_lane == other.vector_lane;
    }
};

TEST_F(network_fixture, dispatch_of_an_entry_line_by_mode_and_skip_flag) {
    auto& entries = output(0).echolines.assoc_lines[1];
    entries.for_each_element([](auto& entry) { entry.weights.broadcast(10.0f + entry.index); });
    struct dispatch_case {
        const char* name;
        std::int32_t mode;
        bool skip_flag;
        std::vector<handed_entry> handed;
    };
    const dispatch_case cases[] = {
        {"energy: entry 0 with its own vector", 3, false, {{0, 10.0f}}},
        {"energy, skip flag: every entry with entry 0's vector", 3, true,
         {{0, 10.0f}, {1, 10.0f}, {2, 10.0f}, {3, 10.0f}}},
        {"learning: every entry with its own vector", 2, false, {{0, 10.0f}, {1, 11.0f}, {2, 12.0f}, {3, 13.0f}}},
        {"learning ignores the skip flag", 2, true, {{0, 10.0f}, {1, 11.0f}, {2, 12.0f}, {3, 13.0f}}},
        {"step: entries 1 to 3 with their own vectors", 0, false, {{1, 11.0f}, {2, 12.0f}, {3, 13.0f}}},
        {"step, skip flag: nothing", 0, true, {}},
        {"mode 1: nothing", 1, false, {}},
        {"unknown mode: nothing", 4, false, {}},
    };
    for (const dispatch_case& c : cases) {
        std::vector<handed_entry> handed;
        ai::for_each_dispatched_entry(entries, c.mode, c.skip_flag, [&](auto& entry, const auto& vector) {
            handed.push_back({entry.index, vector[0]});
        });
        EXPECT_EQ(handed, c.handed) << c.name;
    }
}

// An output cell whose entries 0 and 1 of line 0 each hold one classifier targeting the operant
// element's window entry 0, classifier values {1, 1} in every slot.
class output_lines : public network_fixture {
protected:
    void SetUp() override {
        network_fixture::SetUp();
        for (int k = 0; k < 2; ++k) {
            auto& classifier = add_classifier(entry(0, k).to_operants, operant_entry(0));
            for (int slot = 0; slot < 4; ++slot) {
                classifier.class_values[slot] = cell_value(1.0f, 1.0f);
            }
        }
    }

    static ai::output_echo_lines& echo_lines() { return output(0).echolines; }
    static ai::echo_line_side<3>::assoc_entry& entry(int line, int k) { return *echo_lines().assoc_lines[line].element_at(k); }
    static const cell_value& group(int number) {
        auto& groups = operant_entry(0).value_groups;
        return number == 1 ? groups.group1.prediction : number == 2 ? groups.group2.prediction
                                                                    : groups.group3.prediction;
    }
    // Item k of the output line and of delay line 0 get lane 0 set (k + 1 and k + 5).
    static void fill_sources() {
        for (int k = 0; k < ai::echo_line_items; ++k) {
            echo_lines().output_line.element_at(k)->weights[0] = k + 1.0f;
            echo_lines().delay_lines[0].element_at(k)->weights[0] = k + 5.0f;
        }
    }
};

TEST_F(output_lines, propagation_seeds_from_the_output_line_and_folds_entries_1_to_3_into_step_sums) {
    fill_sources();
    ai::propagate_lines(echo_lines());
    EXPECT_EQ(echo_lines().line_state, ai::seeded_from_output_line);
    EXPECT_EQ(entry(0, 1).weights[0], 2.0f);
    // Only entry 1's classifier folds, with weight 2: {1, 1} at factor 2 gives mean 2, weight 2.
    EXPECT_TRUE(same_pair(group(2), {4.0f, 2.0f}));
    EXPECT_TRUE(is_empty_pair(group(1)));
    EXPECT_TRUE(is_empty_pair(group(3)));
}

TEST_F(output_lines, energy_lines_fold_entry_0_alone_into_energy_sums) {
    entry(0, 0).weights[0] = 3.0f;
    entry(0, 1).weights[0] = 7.0f;
    ai::energy_lines_pass(echo_lines());
    EXPECT_TRUE(same_pair(group(3), {9.0f, 3.0f}));
    EXPECT_TRUE(is_empty_pair(group(2)));
}

TEST_F(output_lines, association_step_folds_every_entry_and_counts_the_unclaimed_entries_of_the_line) {
    fill_sources();
    operant_entry(0).value_groups.group1.value = cell_value(1.0f, 1.0f);
    input_entry(1, 0).value_groups.group1.value = cell_value(1.0f, 1.0f);
    input_entry(2, 0).value_groups.group1.value = cell_value(0.0f, unset_weight);

    ai::echoline_assoc_pass(echo_lines());

    EXPECT_EQ(echo_lines().line_state, ai::seeded_from_delay_lines);
    // Entries 0 and 1 fold with weights 5 and 6: the learning sum's weight grows by 11.
    EXPECT_EQ(group(1).weight, 11.0f);
    // Two folded slots, and the empty operant lists of entries 2 and 3 leave it unclaimed twice.
    EXPECT_EQ(operant_entry(0).value_groups.group1.prediction_states.kind0.accumulated, 4.0f);
    // Four active entries on line 0, none of whose input lists claims input 1's entry.
    EXPECT_EQ(input_entry(1, 0).value_groups.group1.prediction_states.kind0.accumulated, 4.0f);
    EXPECT_EQ(input_entry(2, 0).value_groups.group1.prediction_states.kind0.accumulated, 0.0f);
}

TEST_F(output_lines, input_elements_seed_their_entries_for_propagation_and_learning) {
    auto& lines = input(0).echolines;
    lines.output_line.element_at(3)->weights[7] = 1.0f;
    lines.delay_lines[2].element_at(3)->weights[7] = 2.0f;
    ai::propagate_input_element(input(0));
    EXPECT_EQ(lines.assoc_lines[2].element_at(3)->weights[7], 1.0f);
    ai::echoline_lists_seed(lines);
    EXPECT_EQ(lines.assoc_lines[2].element_at(3)->weights[7], 2.0f);
    lines.assoc_lines[2].element_at(3)->weights[7] = 0.0f;
    ai::prepare_input_element_learning(input(0));
    EXPECT_EQ(lines.assoc_lines[2].element_at(3)->weights[7], 0.0f);
}

}  // namespace
