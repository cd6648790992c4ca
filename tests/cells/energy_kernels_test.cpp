/*
 * Checks the energy kernels on standalone elements built by working<>, whose window entries carry
 * energy sums in group3's prediction and receive chained means in group4's. The operant kernel
 * scales the distance between target and value and chains the sums onto the target.
 * energy_kernel_1 weighs a capped distance ratio against a base, while energy_kernel_2 and
 * energy_kernel_0 read an energy levels record. When given a trace list, the operant kernel and
 * energy_kernel_2 fill one point per window entry after the caller's point 0.
 */
#include "cells/energy_kernels.h"

#include <cmath>
#include <initializer_list>

#include <gtest/gtest.h>

#include "tests/cells/element_fixtures.h"
#include "tests/network/pair_checks.h"

namespace {

using ai::cell_value;

// Writes the listed pairs as energy sums on window entries 0, 1, 2 and onward. Entries past the
// list keep what the element's initialiser gave them.
template <class Element>
void set_energy_sums(Element& element, std::initializer_list<cell_value> sums) {
    int number = 0;
    for (const cell_value& sum : sums) {
        window_entry(element, number++).value_groups.group3.prediction = sum;
    }
}

// The chained pair the kernel leaves on a window entry.
template <class Element>
const cell_value& chain_of(Element& element, int number) {
    return window_entry(element, number).value_groups.group4.prediction;
}

// One row of the operant table: the expected energy for a pair of target and value.
struct operant_case {
    const char* name;
    cell_value target;
    cell_value value;
    float energy;
};

TEST(operant_energy_kernel, empty_energy_sums_give_fifteen_times_the_distance_of_target_and_value) {
    // Pairs read as sum and weight, with mean sum / weight. 3 against 1 is distance 2, times 15 is
    // 30. -0.5 against 0.25 is 0.75, times 15 is 11.25. Equal means of 2 and 2 give 0.
    const operant_case cases[] = {
        {"target above value", {3.0f, 1.0f}, {1.0f, 1.0f}, 30.0f},
        {"target below value", {-1.0f, 2.0f}, {1.0f, 4.0f}, 11.25f},
        {"value unset reads as the target alone", {2.0f, 1.0f}, empty_pair, 30.0f},
        {"equal means", {4.0f, 2.0f}, {2.0f, 1.0f}, 0.0f},
    };
    for (const operant_case& c : cases) {
        // A fresh element for each case, so every run starts from the initialised window sums.
        working<ai::operant_element> operant;
        EXPECT_EQ(ai::operant_energy_kernel(operant.element.window_sums, c.target, c.value, nullptr), c.energy)
            << c.name;
    }
}

TEST(operant_energy_kernel, a_value_on_every_half_step_of_the_chain_gives_zero) {
    working<ai::operant_element> operant;
    // Chain means 2, 0, 2, 0 from a target of mean 0: every half step reads 1.
    set_energy_sums(operant.element, {{2.0f, 1.0f}, {-2.0f, 1.0f}, {2.0f, 1.0f}, {-2.0f, 1.0f}});
    EXPECT_EQ(ai::operant_energy_kernel(operant.element.window_sums, {0.0f, 1.0f}, {1.0f, 1.0f}, nullptr), 0.0f);
}

TEST(operant_energy_kernel, chains_the_energy_sums_onto_the_target) {
    working<ai::operant_element> operant;
    set_energy_sums(operant.element, {{1.0f, 1.0f}, {2.0f, 1.0f}, {-1.0f, 2.0f}, empty_pair});
    ai::operant_energy_kernel(operant.element.window_sums, {0.5f, 1.0f}, {0.0f, 1.0f}, nullptr);
    // Each chained mean adds the entry's sum mean to the one before, and the weights add. 0.5 + 1
    // = 1.5 on weight 2 gives {3, 2}. Then 1.5 + 2 = 3.5 on 3 gives {10.5, 3}, and 3.5 - 0.5 = 3
    // on 5 gives {15, 5}. The empty sum leaves the pair unchanged.
    EXPECT_TRUE(same_pair(chain_of(operant.element, 0), {3.0f, 2.0f}));
    EXPECT_TRUE(same_pair(chain_of(operant.element, 1), {10.5f, 3.0f}));
    EXPECT_TRUE(same_pair(chain_of(operant.element, 2), {15.0f, 5.0f}));
    EXPECT_TRUE(same_pair(chain_of(operant.element, 3), {15.0f, 5.0f}));
}

TEST(operant_energy_kernel, tracing_form_fills_one_point_per_window_entry_after_the_callers_point) {
    working<ai::operant_element> operant;
    ai::window_entry_list<13>& windows = operant.element.window_sums;
    window_entry(operant.element, 2).value_groups.group2.prediction = cell_value(1.0f, 4.0f);
    set_energy_sums(operant.element, {empty_pair, empty_pair, {3.0f, 1.0f}, empty_pair});
    ai::energy_trace_points points;

    const float traced = ai::operant_energy_kernel(windows, {1.0f, 1.0f}, {0.0f, 1.0f}, &points);

    // The untraced call on the same windows must return the traced energy, so tracing does not
    // change the result.
    EXPECT_EQ(ai::operant_energy_kernel(windows, {1.0f, 1.0f}, {0.0f, 1.0f}, nullptr), traced);
    ASSERT_EQ(points.size(), 5u);
    // Point 0 belongs to the caller and is left empty; point k + 1 belongs to window entry k.
    EXPECT_TRUE(is_empty_pair(points[0].a) && is_empty_pair(points[0].b) && is_empty_pair(points[0].c));
    EXPECT_EQ(points[0].e, 0.0f);
    // Entry 2: chain mean 1 + 3 = 4 on weight 2; c is 3 - 0.25.
    EXPECT_TRUE(same_pair(points[3].a, {8.0f, 2.0f}));
    EXPECT_TRUE(same_pair(points[3].b, {3.0f, 1.0f}));
    EXPECT_TRUE(same_pair(points[3].c, {2.75f, 1.0f}));
    // Half of (1 + 4) is 2.5, weighted 1, 2, 4, 8 after terms 1, 1, 2.5, 4.
    EXPECT_EQ(points[1].e, 1.0f);
    EXPECT_EQ(points[3].e, 2.5f);
    EXPECT_EQ(points[4].e, 4.0f);
    EXPECT_EQ(traced, 1.0f + 2.0f + 10.0f + 32.0f);
}

TEST(operant_energy_kernel, tracing_form_keeps_a_longer_list_and_its_first_point) {
    working<ai::operant_element> operant;
    ai::energy_trace_points points(7);
    points[0].e = 9.0f;
    points[6].e = 6.0f;
    // A list already longer than five points is not shrunk, and points outside those the kernel
    // writes keep their values.
    ai::operant_energy_kernel(operant.element.window_sums, {1.0f, 1.0f}, {0.0f, 1.0f}, &points);
    EXPECT_EQ(points.size(), 7u);
    EXPECT_EQ(points[0].e, 9.0f);
    EXPECT_EQ(points[6].e, 6.0f);
}

TEST(energy_kernel_1, zero_scale_gives_half_the_base_whatever_the_window_entries) {
    working<ai::input_element> input;
    set_energy_sums(input.element, {{5.0f, 1.0f}, {-2.0f, 1.0f}, empty_pair, {1.0f, 0.5f}});
    // With scale 0 the energy is half the base, 3 / 2 = 1.5, whatever the sums hold.
    EXPECT_EQ(ai::energy_kernel_1(input.element.window_sums, {0.7f, 1.0f}, {0.1f, 1.0f}, 0.0f, 3.0f, nullptr),
              1.5f);
}

TEST(energy_kernel_1, distance_relative_to_the_scale_is_capped_by_the_energy_factor) {
    struct kernel_1_case {
        const char* name;
        cell_value reference;
        float energy;
    };
    // Base 2, scale 1, trial mean 0, empty energy sums: each chained mean is the reference's.
    const kernel_1_case cases[] = {
        {"ratio 0.5 below the cap", {0.5f, 1.0f}, 1.5f + 2.0f + 4.0f + 8.0f},
        {"ratio 5 capped at 2", {5.0f, 1.0f}, 3.0f + 8.0f + 16.0f + 32.0f},
        {"a NaN ratio takes the cap", {std::nanf(""), 1.0f}, 3.0f + 8.0f + 16.0f + 32.0f},
    };
    // The NaN case expects the same energy as the ratio of 5, so a NaN ratio falls to the cap.
    for (const kernel_1_case& c : cases) {
        working<ai::input_element> input;
        EXPECT_EQ(ai::energy_kernel_1(input.element.window_sums, c.reference, {0.0f, 1.0f}, 1.0f, 2.0f, nullptr),
                  c.energy)
            << c.name;
    }
}

class energy_levels_kernels : public ::testing::Test {
protected:
    // Levels appended by add_level are released here when each test ends.
    ~energy_levels_kernels() override { levels.clear(); }

    // Appends a level with the given key, the energy stored in its value field, and one value
    // record per listed number.
    ai::operant_input_energy_level_struct& add_level(float key, float energy, std::initializer_list<float> values) {
        ai::operant_input_energy_level_struct& level = *levels.levels.emplace_back();
        level.key = key;
        level.value = energy;
        level.resize_values(static_cast<std::int32_t>(values.size()));
        std::int32_t i = 0;
        for (float v : values) {
            level.values.element_at(i++)->value = v;
        }
        return level;
    }

    working<ai::input_element> input;
    ai::operant_input_energy_levels_struct levels;
};

TEST_F(energy_levels_kernels, kernel_2_without_levels_gives_zero) {
    set_energy_sums(input.element, {{1.0f, 1.0f}, {2.0f, 1.0f}, {3.0f, 1.0f}, {4.0f, 1.0f}});
    ai::energy_trace_points points;
    // No levels give zero energy, yet the trace list is still filled to five points.
    EXPECT_EQ(ai::energy_kernel_2(input.element.window_sums, {1.0f, 1.0f}, levels, &points), 0.0f);
    EXPECT_EQ(points.size(), 5u);
}

TEST_F(energy_levels_kernels, kernel_2_averages_neighbouring_estimates) {
    // Reference mean 0, every chained mean 1; one level at key 2 of energy -1 under a base of 0.5:
    // the estimate at 0 is the base, at 1 it is 0.5 + 0.5 * (-1.5) = -0.25.
    levels.base_value = 0.5f;
    add_level(2.0f, -1.0f, {});
    set_energy_sums(input.element, {{1.0f, 1.0f}, empty_pair, empty_pair, empty_pair});
    ai::energy_trace_points points;
    const float energy = ai::energy_kernel_2(input.element.window_sums, {0.0f, 1.0f}, levels, &points);
    // Point 1 averages the estimates at 0 and at 1: (0.5 - 0.25) / 2 = 0.125. The later entries
    // add -0.25 weighted by 2, 4 and 8.
    EXPECT_EQ(energy, 0.125f - 0.5f - 1.0f - 2.0f);
    EXPECT_EQ(points[1].e, 0.125f);
    EXPECT_EQ(points[2].e, -0.25f);
}

TEST_F(energy_levels_kernels, kernel_0_adds_the_nearest_levels_values_doubling_per_entry) {
    add_level(0.0f, 0.0f, {1.0f, 2.0f});
    add_level(10.0f, 0.0f, {100.0f, 200.0f});
    set_energy_sums(input.element, {empty_pair, empty_pair, empty_pair, {9.0f, 1.0f}});
    // The scratch record is sized beforehand to the two values each level holds.
    ai::operant_input_energy_level_struct scratch;
    scratch.resize_values(2);

    ai::energy_kernel_0(input.element.window_sums, {0.0f, 1.0f}, levels, scratch);

    // Entries 0 to 2 sit at mean 0, entry 3 at mean 9, nearest to key 10.
    EXPECT_EQ(scratch.values.element_at(0)->value, 1.0f + 2.0f + 4.0f + 8.0f * 100.0f);
    EXPECT_EQ(scratch.values.element_at(1)->value, 2.0f + 4.0f + 8.0f + 8.0f * 200.0f);
    // Releases the scratch values before the record leaves scope.
    scratch.clear_values();
}

TEST_F(energy_levels_kernels, kernel_0_without_levels_leaves_the_scratch_record) {
    ai::operant_input_energy_level_struct scratch;
    scratch.resize_values(1);
    scratch.values.element_at(0)->value = 4.0f;
    // With no levels the kernel writes nothing, so the scratch value set beforehand survives.
    ai::energy_kernel_0(input.element.window_sums, {0.0f, 1.0f}, levels, scratch);
    EXPECT_EQ(scratch.values.element_at(0)->value, 4.0f);
    scratch.clear_values();
}

}  // namespace
