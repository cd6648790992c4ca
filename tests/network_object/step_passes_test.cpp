/*
 * Tests the operant network's step passes, through network_object_fixture. finish_step must move
 * each current pair into its previous slot and empty the current ones. reset_cell_histories must
 * put ring cursors back to -1, and a second call must leave the state digest unchanged. Every pass
 * must leave an empty network's digest as it was. operant_association_dispatch must pick a walk
 * and an accumulator group from the mode, the newest-only flag and the skip setting. Table rows
 * share one fixture, so each row starts by clearing what the previous row left.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "../network/setting_override.h"
#include "network/network_settings.h"
#include "network_fixture.h"
#include "network_state_walk.h"

namespace {

using ai::cell_value;

// The default pair that every cleared slot is compared against.
const cell_value empty_pair;

// Compares fields exactly, not means: (0.5, 1) and (1, 2) have the same mean but count as
// different pairs here.
bool same_pair(const cell_value& a, const cell_value& b) { return a.sum == b.sum && a.weight == b.weight; }

class step_passes_test : public network_object_fixture {};

// ---- the end of a step ----

struct output_end_case {
    const char* name;
    cell_value value;
    cell_value prediction;
    cell_value previous_value_after;
};

TEST_F(step_passes_test, an_output_cell_ends_its_step_with_its_value_or_prediction_as_previous_value) {
    // Row 2 has no value, so the prediction (0.25, 1) becomes the previous value. Row 3 has
    // neither, so the previous value ends empty rather than keeping row 2's (0.25, 1).
    const output_end_case cases[] = {
        {"a set value moves", {0.5f, 1.0f}, {0.25f, 1.0f}, {0.5f, 1.0f}},
        {"an unset value takes the prediction", {}, {0.25f, 1.0f}, {0.25f, 1.0f}},
        {"value and prediction unset leave an empty previous value", {}, {}, {}},
    };
    for (const output_end_case& row : cases) {
        output(0).value = row.value;
        output(0).prediction = row.prediction;
        // A nonzero sum is set before each step end to show that finish_step also zeroes the
        // prediction sums.
        output(0).prediction_states.kind0.accumulated = 3.0f;
        net.finish_step();
        EXPECT_TRUE(same_pair(output(0).previous_value, row.previous_value_after)) << row.name;
        EXPECT_TRUE(same_pair(output(0).value, empty_pair)) << row.name;
        EXPECT_TRUE(same_pair(output(0).prediction, empty_pair)) << row.name;
        EXPECT_EQ(output(0).prediction_states.kind0.accumulated, 0.0f) << row.name << ": the sums are reset";
    }
}

TEST_F(step_passes_test, after_the_step_end_every_current_pair_is_empty_and_the_previous_ones_hold_the_step) {
    const float inputs[3] = {0.1f, 0.2f, 0.3f};
    // The three values go in at weight 1, which the previous pairs checked below bear out.
    ai::operant_network::write_inputs<3>(inputs);
    net.set_operant_value(cell_value(0.25f, 1.0f));
    // The second pair has weight 0, so it adds nothing; only (0.75, 1) becomes the target.
    net.set_operant_target(cell_value(0.75f, 1.0f), cell_value(0.0f, 0.0f));
    output(0).output_prediction = cell_value(0.5f, 1.0f);
    net.finish_step();
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(same_pair(input(i).input_value, empty_pair)) << i;
        EXPECT_TRUE(same_pair(input(i).previous_input_value, cell_value(inputs[i], 1.0f))) << i;
    }
    EXPECT_TRUE(same_pair(operant().target, empty_pair));
    EXPECT_TRUE(same_pair(operant().previous_target, cell_value(0.75f, 1.0f)));
    EXPECT_TRUE(same_pair(operant().difference, empty_pair));
    // The difference is the target mean minus the operant value: 0.75 - 0.25 = 0.5.
    EXPECT_FLOAT_EQ(operant().previous_difference.mean(), 0.5f);
    EXPECT_TRUE(same_pair(output(0).output_value, empty_pair));
    EXPECT_TRUE(same_pair(output(0).previous_output_value, cell_value(0.5f, 1.0f)));
    // The annealer's reading of the same previous pair: 0.5 / 1 = 0.5.
    EXPECT_EQ(net.get_previous_output_value(0), 0.5f);
}

// ---- the history reset ----

TEST_F(step_passes_test, the_history_reset_empties_the_histories_and_twice_is_as_once) {
    // Five steps with a changing first input and target, so each history ring holds entries before
    // the reset.
    for (int n = 0; n < 5; ++n) {
        const float inputs[3] = {0.1f * n, 0.5f, 0.9f};
        ai::operant_network::write_inputs<3>(inputs);
        net.set_operant_target(cell_value(0.1f * n, 1.0f), cell_value(0.0f, 0.0f));
        net.run_step();
        net.finish_step();
    }
    net.reset_cell_histories();
    EXPECT_EQ(input(0).ring_position, -1);
    EXPECT_EQ(input(0).echolines.ring_position, -1);
    EXPECT_EQ(output(0).echolines.ring_position, -1);
    EXPECT_EQ(operant().ring_position, -1);
    EXPECT_TRUE(same_pair(operant().window_sums.element_at(0)->value_groups.group1.value, empty_pair));
    // The digest after one reset is the reference that a second reset must match.
    const std::uint64_t once = network_state_walk::digest_network().value;
    net.reset_cell_histories();
    EXPECT_EQ(network_state_walk::digest_network().value, once);
}

TEST(step_passes_on_empty_lists, every_pass_does_nothing) {
    ai::operant_network net;
    // digest_network takes no network argument; the passes run on this cell-less net must leave
    // its value unchanged.
    const std::uint64_t fresh = network_state_walk::digest_network().value;
    net.run_step();
    net.learn_step();
    net.update_cells();
    net.select_outputs();
    net.finish_step();
    net.reset_cell_histories();
    EXPECT_EQ(network_state_walk::digest_network().value, fresh);
}

// ---- the association dispatch ----

// Every splitter holds one classifier folding into operant window entry 0; every line vector is
// active except the input elements' newest vector, so that the walks that pair only that vector
// fold nothing.
class association_dispatch_test : public step_passes_test {
protected:
    association_dispatch_test() {
        // Each splitter gets one classifier whose class values are all (1, 1), aimed at operant
        // window entry 0, so any walk that reaches it folds there.
        ai::operant_network::discriminant_cells->for_each_splitter([](ai::association_array_splitter& splitter) {
            auto* classifier = splitter.to_operants.emplace_back();
            classifier->target_entry = operant().window_sums.element_at(0);
            for (int i = 0; i < classifier->class_count_n; ++i) {
                classifier->class_values[i] = cell_value(1.0f, 1.0f);
            }
        });
        fill_lines(output(0).echolines);
        for (int i = 0; i < 3; ++i) {
            fill_lines(input(i).echolines);
            ai::zero_lanes(input(i).echolines.output_line.element_at(0)->weights);
        }
    }

    template <class EchoLines>
    static void fill_lines(EchoLines& lines) {
        // Broadcasting 1 into every lane is what marks a vector active.
        auto activate = [](auto& item) { item.weights.broadcast(1.0f); };
        lines.output_line.for_each_element(activate);
        for (auto& line : lines.delay_lines.elements) {
            line.for_each_element(activate);
        }
    }

    // The group of operant window entry 0 whose accumulator took a fold: 1, 2 or 3; 0 for none.
    static int folded_group() {
        const auto& groups = operant().window_sums.element_at(0)->value_groups;
        int folded = 0;
        // Digits are concatenated, so groups 1 and 2 both set would read 12; a row that expects
        // one digit also catches an extra fold.
        if (groups.group1.prediction.is_set()) folded = folded * 10 + 1;
        if (groups.group2.prediction.is_set()) folded = folded * 10 + 2;
        if (groups.group3.prediction.is_set()) folded = folded * 10 + 3;
        return folded;
    }
};

struct dispatch_case {
    const char* name;
    std::int32_t mode;
    bool newest_only;
    bool skip_modes_0_1;
    int folded_group;
};

TEST_F(association_dispatch_test, the_mode_and_flag_choose_the_walk_and_its_accumulator) {
    const dispatch_case cases[] = {
        {"step mode folds into the step sums", 0, false, false, 2},
        {"mode 1 walks as mode 0 but has no accumulator to fold into", 1, false, false, 0},
        {"step mode newest-only pairs only the inactive newest input", 0, true, false, 0},
        {"step modes do nothing while skipped", 0, false, true, 0},
        {"mode 1 does nothing while skipped", 1, false, true, 0},
        {"learning mode folds into the learning sums", 2, false, false, 1},
        {"learning mode ignores the flag", 2, true, false, 1},
        {"energy mode folds into the energy sums", 3, false, false, 3},
        {"energy mode newest-only pairs only the inactive newest input", 3, true, false, 0},
        {"a mode above 3 does nothing", 5, false, false, 0},
        {"a negative mode does nothing", -1, true, false, 0},
    };
    for (const dispatch_case& row : cases) {
        // Clears entry 0 before each row, so folded_group sees only this row's fold.
        operant().window_sums.element_at(0)->end_step();
        setting_override<bool> skip(insightful_net__skip_operant_modes_0_1, row.skip_modes_0_1);
        ai::operant_network::operant_association_dispatch(row.mode, row.newest_only);
        EXPECT_EQ(folded_group(), row.folded_group) << row.name;
    }
}

}  // namespace
