/*
 * Drives the walk over the association array and the passes built on it against a small network
 * whose line vectors carry their own address in lane 0. record decodes every visited splitter's
 * flat offset into five indices and keeps the lane-0 values of both vectors. Each visit can
 * therefore be checked for which pair was walked, in which order, and from which line items.
 * Further tests check that all-+0.0 vectors are skipped and that nothing beyond the array's extent
 * is addressed. They also check that the mode passed to the dispatch picks the prediction group
 * that is filled, and that the learning pass counts the entries it reaches.
 */
#include "cells/association_pass.h"

#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "../network/setting_override.h"
#include "cells/association_walk.h"
#include "cells/next_level_statistics.h"
#include "network_fixture.h"

namespace {

using ai::cell_value;

// One visited pair: the splitter's five indices and lane 0 of both vectors.
struct visit {
    // Decoded from the splitter's position in the array; the two lane values come from the vectors
    // handed to the callback.
    int line, output, output_position, input, input_position;
    float output_lane0, input_lane0;
    // Compares only the five indices, so a visit equal under this order is the same pair even if
    // its lane values differ; the values are checked separately.
    bool operator<(const visit& other) const {
        return std::tie(line, output, output_position, input, input_position) <
               std::tie(other.line, other.output, other.output_position, other.input, other.input_position);
    }
};

// A network of 1 output cell and 2 input elements whose line vectors are all active, lane 0 telling
// where it was read: item k of the output line holds k + 1, of delay line i 10 (i + 1) + k + 1;
// the input side the same plus 100.
class association_pass_test : public network_fixture {
protected:
    void SetUp() override {
        make_network(2, 1);
        mark_lines(output(0).echolines, 0.0f);
        mark_lines(input(0).echolines, 100.0f);
        mark_lines(input(1).echolines, 100.0f);
    }

    // Overload for a bare input element, such as the ones appended to operant_inputs in the bounds
    // test; it forwards to the element's echolines.
    static void mark_lines(ai::input_element& element, float offset) { mark_lines(element.echolines, offset); }

    template <class EchoLines>
    static void mark_lines(EchoLines& lines, float offset) {
        for (int k = 0; k < 4; ++k) {
            lines.output_line.element_at(k)->weights[0] = offset + static_cast<float>(k + 1);
            for (int line = 0; line < 4; ++line) {
                lines.delay_lines[line].element_at(k)->weights[0] =
                    offset + static_cast<float>(10 * (line + 1) + k + 1);
            }
        }
    }

    template <class EchoLines>
    static void keep_only_first_delay_items(EchoLines& lines) {
        for (int line = 0; line < 4; ++line) {
            for (int k = 1; k < 4; ++k) {
                // Broadcasting +0.0 leaves items 1 to 3 inactive, because the walk skips an
                // all-+0.0 vector, so only item 0 of each delay line can pair.
                lines.delay_lines[line].element_at(k)->weights.broadcast(0.0f);
            }
        }
    }

    static std::vector<visit> record(const ai::association_walk_variant& variant) {
        std::vector<visit> visits;
        auto& array = *containers::discriminant_cells;
        const auto* first = &array.cells[0][0][0][0][0];
        ai::walk_associations(array, variant, [&](const auto& a, const auto& b, auto& splitter, std::int32_t line) {
            const int entry = static_cast<int>(&splitter - first);
            visits.push_back({entry / 256, entry / 64 % 4, entry / 16 % 4, entry / 4 % 4, entry % 4, a[0], b[0]});
            // The line number the walk passes must agree with the outermost index of the splitter
            // it hands over.
            EXPECT_EQ(line, entry / 256);
        });
        return visits;
    }

    // Takes its five indices in the same order as the outermost-to-innermost decoding in record.
    static ai::association_array_splitter& splitter(int i, int m, int c, int o, int t) {
        return containers::discriminant_cells->cells[i][m][c][o][t];
    }
};

TEST_F(association_pass_test, EachVariantVisitsItsPairsInWalkOrder) {
    const struct {
        const char* name;
        ai::association_walk_variant variant;
        int first_output_position;
        bool only_output_position_0;
    } cases[] = {
        {"learning: c <= t on the delay lines", ai::learning_walk, 0, false},
        {"step: 1 <= c <= t on the output lines", ai::step_walk, 1, false},
        {"step, newest only", ai::newest_step_walk, 1, false},
        {"energy: c = 0 only", ai::energy_walk, 0, true},
        {"energy, newest only", ai::newest_energy_walk, 0, true},
    };
    for (const auto& c : cases) {
        std::vector<visit> expected;
        for (int line = 0; line < 4; ++line) {
            // The pair count per input element follows from the bounds. The step walk takes out 1
            // to 3 with t from out to 3, giving 6 pairs and 4 * 6 * 2 = 48 visits. The learning
            // walk gives 10 pairs, and the energy walks give 4.
            for (int out = c.first_output_position; out < (c.only_output_position_0 ? 1 : 4); ++out) {
                for (int in = 0; in < 2; ++in) {
                    for (int t = out; t < 4; ++t) {
                        // history_lines selects the delay lines, whose lane 0 carries the base 10
                        // (line + 1); otherwise the output line, with base 0, is read.
                        const float base = c.variant.history_lines ? static_cast<float>(10 * (line + 1)) : 0.0f;
                        // With first_input_only, the input vector is always read at position 0
                        // whatever t is, so its lane 0 is 100 + base + 1.
                        const int input_position = c.variant.first_input_only ? 0 : t;
                        expected.push_back({line, 0, out, in, t, base + static_cast<float>(out + 1),
                                            100.0f + base + static_cast<float>(input_position + 1)});
                    }
                }
            }
        }
        const std::vector<visit> visits = record(c.variant);
        ASSERT_EQ(visits.size(), expected.size()) << c.name;
        for (std::size_t i = 0; i < visits.size(); ++i) {
            // Neither being less than the other means the five indices match; the lane values
            // follow on the next two lines.
            EXPECT_FALSE(visits[i] < expected[i] || expected[i] < visits[i]) << c.name << ": visit " << i;
            EXPECT_EQ(visits[i].output_lane0, expected[i].output_lane0) << c.name << ": visit " << i;
            EXPECT_EQ(visits[i].input_lane0, expected[i].input_lane0) << c.name << ": visit " << i;
        }
    }
}

TEST_F(association_pass_test, EnergyWalkWithSkippedStepModesPairsEveryPositionWithTheFirstOutput) {
    setting_override<bool> skip(insightful_net__skip_operant_modes_0_1, true);
    const std::vector<visit> visits = record(ai::energy_walk);
    // That is 4 lines, 2 input elements and the 10 pairs c <= t < 4. Every output lane 0 equal to
    // 1 shows the output vector is always item 0 of the output line.
    EXPECT_EQ(visits.size(), 4u * 2u * 10u);
    for (const visit& v : visits) {
        EXPECT_EQ(v.output_lane0, 1.0f);
    }
}

TEST_F(association_pass_test, PositiveZeroVectorsAreSkippedAndNegativeZeroLanesVisited) {
    auto& outputs = output(0).echolines.output_line;
    // Output item 2 becomes all +0.0 and item 3 becomes all +0.0 except a -0.0 in lane 1, so only
    // the bit pattern tells the two apart.
    outputs.element_at(2)->weights.broadcast(0.0f);
    outputs.element_at(3)->weights.broadcast(0.0f);
    outputs.element_at(3)->weights[1] = -0.0f;
    input(1).echolines.output_line.element_at(3)->weights.broadcast(0.0f);
    std::set<std::tuple<int, int, int>> pairs;  // output position, input element, input position
    for (const visit& v : record(ai::step_walk)) {
        pairs.insert({v.output_position, v.input, v.input_position});
    }
    EXPECT_EQ(pairs.count({2, 0, 2}), 0u) << "an all-+0.0 output vector pairs with nothing";
    EXPECT_EQ(pairs.count({3, 0, 3}), 1u) << "a -0.0 lane makes the vector active";
    EXPECT_EQ(pairs.count({3, 1, 3}), 0u) << "an all-+0.0 input vector is skipped";
    // Zeroing item 3 of input 1 removes only pairs that read that item; its item 2 still pairs
    // with output position 1.
    EXPECT_EQ(pairs.count({1, 1, 3}), 0u);
    EXPECT_EQ(pairs.count({1, 1, 2}), 1u);
}

TEST_F(association_pass_test, ElementsAndPositionsBeyondTheArrayAreNotAddressed) {
    for (int extra = 0; extra < 3; ++extra) {
        mark_lines(*containers::operant_inputs->emplace_back(), 100.0f);
    }
    output(0).echolines.output_line.resize(6);
    // Item 5 is made active so that any walk past position 3 would produce a visit and trip the
    // bounds checks below.
    output(0).echolines.output_line.element_at(5)->weights.broadcast(1.0f);
    input(0).echolines.output_line.resize(6);
    input(0).echolines.output_line.element_at(5)->weights.broadcast(1.0f);
    const std::vector<visit> visits = record(ai::step_walk);
    // The resized lines have six items, yet the count stays that of four positions, and input
    // elements beyond the first four are never visited.
    EXPECT_EQ(visits.size(), 4u * 4u * 6u) << "4 lines, 4 addressed input elements, 6 pairs 1 <= c <= t < 4";
    for (const visit& v : visits) {
        EXPECT_LT(v.input, 4);
        EXPECT_LT(v.input_position, 4);
        EXPECT_LT(v.output_position, 4);
    }
}

TEST_F(association_pass_test, DispatchFoldsIntoTheAccumulatorOfItsMode) {
    ai::operant_window_entry& target = operant_entry(0);
    // Visited by the step walk (c = t = 1) and by the energy walk (c = t = 0) respectively.
    auto& step_classifier = add_classifier(splitter(0, 0, 1, 0, 1).to_operants, target);
    // Both classifiers aim at the same entry, so which prediction group becomes set shows which
    // walk ran.
    auto& energy_classifier = add_classifier(splitter(0, 0, 0, 0, 0).to_operants, target);
    step_classifier.class_values[0] = cell_value(2.0f, 1.0f);
    energy_classifier.class_values[0] = cell_value(3.0f, 1.0f);
    const struct {
        const char* name;
        std::int32_t mode;
        bool newest_only;
        bool skip_step_modes;
        bool step_sum_set;
        bool energy_sum_set;
    } cases[] = {
        {"mode 0", 0, false, false, true, false},
        {"mode 0, newest only", 0, true, false, true, false},
        {"mode 0 skipped", 0, false, true, false, false},
        {"mode 1 folds nothing", 1, false, false, false, false},
        {"mode 3", 3, false, false, false, true},
        {"mode 3 with step modes skipped", 3, true, true, false, true},
        {"mode 4", 4, false, false, false, false},
    };
    for (const auto& c : cases) {
        setting_override<bool> skip(insightful_net__skip_operant_modes_0_1, c.skip_step_modes);
        // The expectations after a case that set a sum rely on this re-initialisation clearing the
        // prediction groups between cases.
        target.append_initialise();
        ai::operant_association_dispatch(*containers::discriminant_cells, c.mode, c.newest_only);
        // From the table: mode 0 fills group 2 unless the step modes are skipped, mode 3 fills
        // group 3 even when they are, modes 1 and 4 fill nothing, and group 1 is never touched.
        EXPECT_EQ(target.value_groups.group2.prediction.is_set(), c.step_sum_set) << c.name;
        EXPECT_EQ(target.value_groups.group3.prediction.is_set(), c.energy_sum_set) << c.name;
        EXPECT_FALSE(target.value_groups.group1.prediction.is_set()) << c.name;
    }
}

TEST_F(association_pass_test, LearningPassFoldsAndCountsUnclaimedEntries) {
    // Only item 0 of every delay line active: one pair (c = t = 0) per line and input element.
    keep_only_first_delay_items(output(0).echolines);
    keep_only_first_delay_items(input(0).echolines);
    keep_only_first_delay_items(input(1).echolines);
    ai::operant_window_entry& claimed = operant_entry(0);
    claimed.value_groups.group1.value = cell_value(1.0f, 1.0f);
    auto& classifier = add_classifier(splitter(0, 0, 0, 1, 0).to_operants, claimed);
    classifier.class_values[0] = cell_value(2.0f, 1.0f);
    input_entry(0, 0).value_groups.group1.value = cell_value(1.0f, 1.0f);
    input_entry(1, 1).value_groups.group1.value = cell_value(1.0f, 1.0f);

    ai::operant_association_pass(*containers::discriminant_cells, ai::learning_mode);

    // Slot 0 of the block is lane 0 of the output vector times lane 0 of the input vector.
    const float weight = 11.0f * 111.0f;
    // The class value has mean 2, so the folded prediction's mean is the slot weight times 2.
    EXPECT_EQ(claimed.value_groups.group1.prediction.mean(), weight * 2.0f);
    EXPECT_EQ(claimed.value_groups.group1.prediction_states.kind0.accumulated, 2.0f)
        << "one fold slot in its own pair, one neutral contribution in the other pair of line 0";
    EXPECT_EQ(input_entry(0, 0).value_groups.group1.prediction_states.kind0.accumulated, 2.0f)
        << "one neutral contribution per pair of line 0 (two input elements)";
    EXPECT_EQ(input_entry(1, 1).value_groups.group1.prediction_states.kind0.accumulated, 2.0f);
    EXPECT_EQ(input_entry(1, 0).value_groups.group1.prediction_states.kind0.accumulated, 0.0f) << "no value";
    classifier.target_entry = nullptr;
    containers::discriminant_cells->release();
}

}  // namespace
