/*
 * Tests the input element's lifecycle. A directly constructed element has index and ring position
 * -1, empty pairs and no list elements. One appended to a segmented list gets eight class centres,
 * four numbered window sums, a 33-pair history ring and initialised echo lines. Further tests
 * cover clean_up giving back every segment, end_step shifting the current pairs into the previous
 * ones, reset_value_history, and which pair reference_value returns under the annealing setting.
 * The appended fixture clears its list in TearDown, so each test gets a fresh element.
 */
#include "network/input_element.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "memory/segmented_linked_list_customsize.h"
#include "pair_checks.h"
#include "setting_override.h"

namespace {

using ai::cell_value;
using element_list = linked_list::segmented_linked_list_customsize<ai::input_element>;

// Elements counted over every list of an echo-line object.
template <class EchoLines>
std::int32_t echo_line_items(EchoLines& lines) {
    std::int32_t items = lines.output_line.size() + lines.activation_ring.size();
    for (int line = 0; line < 4; ++line) {
        items += lines.delay_lines[line].size() + lines.assoc_lines[line].size();
    }
    return items;
}

// A directly declared element is the slot-constructed state, unlike the appended element of the
// fixture below.
TEST(input_element, slot_constructor_gives_no_centres_and_no_list_elements) {
    ai::input_element element;
    EXPECT_EQ(element.index, -1);
    EXPECT_EQ(element.ring_position, -1);
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(is_empty_pair(element.classifier.class_centres[i]));
    }
    EXPECT_TRUE(is_empty_pair(element.input_value));
    EXPECT_EQ(element.window_sums.size(), 0);
    EXPECT_EQ(element.history_ring.size(), 0);
    EXPECT_EQ(echo_line_items(element.echolines), 0);
}

class appended_input_element : public testing::Test {
protected:
    void SetUp() override { element = list.emplace_back(); }
    void TearDown() override { list.clear(); }

    element_list list;
    ai::input_element* element = nullptr;
};

// Centre i is expected at exactly i times the spacing with weight 1, and centre 7 at exactly 1.0,
// so seven times the spacing has to come out as 1.0f in float.
TEST_F(appended_input_element, has_eight_centres_four_windows_and_a_ring_of_33_pairs) {
    constexpr float spacing = 0.14285715f;  // 1/7, bits 0x3E124925
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(element->classifier.class_centres[i].sum, static_cast<float>(i) * spacing) << i;
        EXPECT_EQ(element->classifier.class_centres[i].weight, 1.0f);
    }
    EXPECT_EQ(element->classifier.class_centres[7].sum, 1.0f);
    EXPECT_EQ(element->classifier.class_count, 8);
    ASSERT_EQ(element->window_sums.size(), 4);
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(element->window_sums.element_at(k)->index, k);
    }
    EXPECT_EQ(element->history_ring.size(), 33);
    EXPECT_TRUE(is_empty_pair(element->history_ring.element_at(32)->value));
    EXPECT_EQ(element->ring_position, -1);
    // Four delay lines and the output line of 4 vectors, four lists of 4 entries, the ring.
    EXPECT_EQ(echo_line_items(element->echolines), 4 * 4 + 4 + 4 * 4 + 33);
    EXPECT_EQ(element->energy_levels.levels.size(), 0);
}

// An energy level with three values is added first, so clean_up also has a nested value list to
// give back.
TEST_F(appended_input_element, release_leaves_every_list_without_segments) {
    element->energy_levels.levels.emplace_back()->resize_values(3);
    element->clean_up();
    EXPECT_EQ(element->energy_levels.levels.segment_count, 0);
    EXPECT_EQ(element->window_sums.segment_count, 0);
    EXPECT_EQ(element->history_ring.segment_count, 0);
    EXPECT_EQ(element->echolines.activation_ring.segment_count, 0);
    EXPECT_EQ(element->echolines.assoc_lines[3].segment_count, 0);
}

// Each current pair gets a distinct sum, so the test can tell which previous field received which.
// In window 0, group2's prediction is expected to become group2's value.
TEST_F(appended_input_element, step_end_moves_the_current_pairs_to_the_previous_ones) {
    element->operant_value = cell_value(1.0f, 1.0f);
    element->input_value = cell_value(2.0f, 1.0f);
    element->input_difference = cell_value(3.0f, 1.0f);
    element->window_sums.element_at(0)->value_groups.group2.prediction = cell_value(4.0f, 1.0f);
    element->end_step();
    EXPECT_TRUE(is_empty_pair(element->operant_value));
    EXPECT_TRUE(is_empty_pair(element->input_value));
    EXPECT_EQ(element->previous_input_value.sum, 2.0f);
    EXPECT_TRUE(is_empty_pair(element->input_difference));
    EXPECT_EQ(element->previous_input_difference.sum, 3.0f);
    EXPECT_EQ(element->window_sums.element_at(0)->value_groups.group2.value.sum, 4.0f);
}

// A ring position, a ring value at that slot and a window value are set, so the reset can show the
// position going back to -1 and the values emptied while the ring stays 33 long.
TEST_F(appended_input_element, value_history_reset_keeps_lengths_and_empties_the_values) {
    element->ring_position = 5;
    element->history_ring.element_at(5)->value = cell_value(1.0f, 1.0f);
    element->window_sums.element_at(2)->value_groups.group1.value = cell_value(2.0f, 1.0f);
    element->reset_value_history();
    EXPECT_EQ(element->ring_position, -1);
    EXPECT_EQ(element->history_ring.size(), 33);
    EXPECT_TRUE(is_empty_pair(element->history_ring.element_at(5)->value));
    EXPECT_TRUE(is_empty_pair(element->window_sums.element_at(2)->value_groups.group1.value));
}


// The input value carries unset_weight, yet reference_value still returns it while annealing is
// off. The override then turns annealing on until the end of the test, and the annealed value is
// expected instead.
TEST(input_element, reference_value_is_the_input_value_even_unset_unless_the_annealer_searches) {
    ai::input_element element;
    element.input_value = ai::cell_value(7.0f, unset_weight);
    element.annealed_value = ai::cell_value(0.5f, 1.0f);
    EXPECT_TRUE(same_pair(element.reference_value(), element.input_value));
    setting_override<bool> annealing(insightful_net__anneal_inputs, true);
    EXPECT_TRUE(same_pair(element.reference_value(), element.annealed_value));
}

}  // namespace
