/*
 * Tests the energy-level record of an operant input: a list of levels, each with a key, an energy
 * and its own value list, plus the record's base value, best energy, best value and value count.
 * The fixture appends levels in order with add_levels, fills value lists with fill_values, and
 * clears the record in its destructor. The cases cover the nearest-level search, estimate_energy,
 * reset, initialise, take_from, the paired walks over two value lists, and clear measured by heap
 * bytes.
 */
#include "network/energy_levels.h"

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "heap_in_use.h"

namespace {

using ai::operant_input_energy_level_struct;
using ai::operant_input_energy_levels_struct;

static_assert(operant_input_energy_level_struct::value_list::capacity == 1019);

// A record whose levels have the given keys and energies, in that order.
struct level_case {
    float key;
    float value;
};

class EnergyLevels : public ::testing::Test {
protected:
    ~EnergyLevels() override { record.clear(); }

    // Each wanted level is appended at the end, so element_at(i) is the i-th entry of the
    // initializer list.
    void add_levels(std::initializer_list<level_case> levels_wanted) {
        for (const level_case& wanted : levels_wanted) {
            operant_input_energy_level_struct* level = record.levels.emplace_back();
            level->key = wanted.key;
            level->value = wanted.value;
        }
    }

    // The resize comes first so the list has exactly values.size() entries, which are then
    // overwritten in order from position 0.
    static void fill_values(operant_input_energy_level_struct& level, std::initializer_list<float> values) {
        level.resize_values(static_cast<std::int32_t>(values.size()));
        std::int32_t i = 0;
        for (float v : values) {
            level.values.element_at(i++)->value = v;
        }
    }

    // Every number of the record away from 0, so that a renewal shows in each.
    void set_record_numbers() {
        record.base_value = 0.5f;
        record.best_energy = 0.25f;
        record.best_value = 0.75f;
        record.value_count = 3;
    }

    // value_count is left out because reset keeps it while initialise sets it to 0, so each test
    // checks it on its own.
    void expect_energies_zero() const {
        EXPECT_EQ(record.base_value, 0.0f);
        EXPECT_EQ(record.best_energy, 0.0f);
        EXPECT_EQ(record.best_value, 0.0f);
    }

    operant_input_energy_levels_struct record;
};

TEST_F(EnergyLevels, NearestLevelOfAnEmptyRecordIsNull) {
    EXPECT_EQ(record.nearest_level(0.5f), nullptr);
}

// Keys 0 and 1 are both 0.5 away from 0.5, and the first level is expected to win. At 0.6 the
// second level is nearer (0.4 against 0.6).
TEST_F(EnergyLevels, NearestLevelPrefersTheFirstOfEqualDistances) {
    add_levels({{0.0f, 0.0f}, {1.0f, 0.0f}});
    EXPECT_EQ(record.nearest_level(0.5f), record.levels.element_at(0));
    EXPECT_EQ(record.nearest_level(0.6f), record.levels.element_at(1));
}

// Keys run from 0 to capacity + 2 across two segments. A probe 10 past the count is nearest the
// last key, so the search has to cross into the second segment.
TEST_F(EnergyLevels, NearestLevelFindsAFarLevelBeyondTheFirstSegment) {
    const std::int32_t count = operant_input_energy_levels_struct::level_list::capacity + 3;
    for (std::int32_t i = 0; i < count; ++i) {
        add_levels({{static_cast<float>(i), 0.0f}});
    }
    EXPECT_EQ(record.nearest_level(static_cast<float>(count) + 10.0f), record.levels.element_at(count - 1));
}

// A row gives the levels, the base value, the two keys a and b passed to estimate_energy, and the
// expected estimate.
struct estimate_case {
    const char* name;
    std::vector<level_case> levels;
    float base_value;
    float a;
    float b;
    float expected;
};

class EnergyEstimate : public EnergyLevels, public ::testing::WithParamInterface<estimate_case> {};

// EXPECT_FLOAT_EQ allows for float rounding in results such as the 0.4 traced below, where the
// weight is 2/3.
TEST_P(EnergyEstimate, Estimates) {
    const estimate_case& c = GetParam();
    for (const level_case& wanted : c.levels) {
        add_levels({wanted});
    }
    record.base_value = c.base_value;
    EXPECT_FLOAT_EQ(record.estimate_energy(c.a, c.b), c.expected);
}

// The rows run from an empty record through single levels: one at b, one whose energy exceeds the
// base value, one at a, one between a and b, and one far from a. The last row has three levels and
// expects the lowest single estimate, 0.2 from the level at a. An empty record gives 0, not the
// base value.
INSTANTIATE_TEST_SUITE_P(
    Cases, EnergyEstimate,
    ::testing::Values(
        estimate_case{"an_empty_record_estimates_zero", {}, 0.7f, 0.2f, 0.4f, 0.0f},
        estimate_case{"a_level_at_b_gives_the_base_value", {{0.4f, -3.0f}}, 0.7f, 0.2f, 0.4f, 0.7f},
        estimate_case{"a_level_above_the_base_does_not_pull", {{0.0f, 5.0f}}, 0.7f, 0.2f, 0.4f, 0.7f},
        estimate_case{"a_level_at_a_pulls_fully_to_its_energy", {{0.5f, 0.1f}}, 1.0f, 0.5f, 1.0f, 0.1f},
        // key 0.25: r = (0.25 - 0) / (0.25 - 1) = -1/3, w = 2/3, e = 1 + 2/3 * (0.1 - 1) = 0.4
        estimate_case{"a_level_between_a_and_b_pulls_in_proportion", {{0.25f, 0.1f}}, 1.0f, 0.0f, 1.0f, 0.4f},
        estimate_case{"a_level_far_from_a_does_not_pull", {{3.0f, 0.1f}}, 1.0f, 0.0f, 1.0f, 1.0f},
        estimate_case{"the_lowest_estimate_over_the_levels_wins",
                      {{3.0f, 0.1f}, {0.5f, 0.2f}, {0.25f, 0.1f}}, 1.0f, 0.5f, 1.0f, 0.2f}),
    [](const ::testing::TestParamInfo<estimate_case>& row) { return std::string(row.param.name); });

// The record has five levels, one of them with three values, and every record number set. reset
// has to keep five levels but zero each key and energy, give back each value list's segments, and
// zero the three energies. value_count stays at 3.
TEST_F(EnergyLevels, ResetKeepsTheLevelCountAndRenewsEveryLevel) {
    add_levels({{1.0f, 2.0f}, {3.0f, 4.0f}, {5.0f, 6.0f}, {7.0f, 8.0f}, {9.0f, 10.0f}});
    fill_values(*record.levels.element_at(2), {1.0f, 2.0f, 3.0f});
    set_record_numbers();

    record.reset();

    ASSERT_EQ(record.levels.size(), 5);
    for (std::int32_t i = 0; i < 5; ++i) {
        const operant_input_energy_level_struct& level = *record.levels.element_at(i);
        EXPECT_EQ(level.key, 0.0f);
        EXPECT_EQ(level.value, 0.0f);
        EXPECT_EQ(level.values.size(), 0);
        EXPECT_EQ(level.values.segment_count, 0) << "reset gives the value segments back";
    }
    expect_energies_zero();
    EXPECT_EQ(record.value_count, 3);
}

// The record already holds a level with key 9 that take_from has to replace. Afterwards its first
// level is the very object created in the source. Clearing the source leaves the moved level's two
// values intact, so the levels changed owner and were not shared.
TEST_F(EnergyLevels, TakeFromMovesTheLevelsSoThatOnlyOneRecordOwnsThem) {
    add_levels({{9.0f, 9.0f}});
    operant_input_energy_levels_struct source;
    operant_input_energy_level_struct* moved = source.levels.emplace_back();
    moved->key = 1.0f;
    fill_values(*moved, {1.0f, 2.0f});
    source.base_value = 0.5f;
    source.best_energy = 0.25f;
    source.best_value = 0.75f;
    source.value_count = 3;

    record.take_from(source);

    ASSERT_EQ(record.levels.size(), 1);
    EXPECT_EQ(record.levels.element_at(0), moved);
    EXPECT_EQ(record.base_value, 0.5f);
    EXPECT_EQ(record.best_energy, 0.25f);
    EXPECT_EQ(record.best_value, 0.75f);
    EXPECT_EQ(record.value_count, 3);
    EXPECT_EQ(source.levels.segment_count, 0);
    source.clear();
    EXPECT_EQ(record.levels.element_at(0)->values.size(), 2) << "the source's release leaves the moved levels";
}

// Unlike reset, initialise drops the levels together with their segments and sets value_count to
// 0.
TEST_F(EnergyLevels, InitialiseLeavesTheRecordAsConstructed) {
    add_levels({{1.0f, 2.0f}, {3.0f, 4.0f}});
    fill_values(*record.levels.element_at(1), {1.0f, 2.0f});
    set_record_numbers();

    record.initialise();

    EXPECT_EQ(record.levels.size(), 0);
    EXPECT_EQ(record.levels.segment_count, 0) << "the levels' segments are given back";
    EXPECT_EQ(record.value_count, 0);
    expect_energies_zero();
}

// The expected numbers fit a sum of |a + b| over positions: {1, 2} with itself gives 2 + 4 = 6,
// and with {-4, 1} gives 3 + 3. add_scaled by 0.5 then gives 1 + 0.5·(-4) = -1 and 2 + 0.5·1 =
// 2.5.
TEST_F(EnergyLevels, SumAbsSumAndAddScaledWalkTheOtherLevel) {
    add_levels({{0.0f, 0.0f}, {0.0f, 0.0f}});
    operant_input_energy_level_struct& level = *record.levels.element_at(0);
    operant_input_energy_level_struct& other = *record.levels.element_at(1);
    fill_values(level, {1.0f, 2.0f});
    EXPECT_FLOAT_EQ(level.sum_abs_sum(level), 6.0f);

    fill_values(other, {-4.0f, 1.0f});
    EXPECT_FLOAT_EQ(level.sum_abs_sum(other), 3.0f + 3.0f);
    level.add_scaled(other, 0.5f);
    EXPECT_FLOAT_EQ(level.values.element_at(0)->value, -1.0f);
    EXPECT_FLOAT_EQ(level.values.element_at(1)->value, 2.5f);
}

// The second level has no values, so both walks stop at once: the sum is 0 and add_scaled by 3
// leaves the 1 unchanged.
TEST_F(EnergyLevels, AnEmptyOtherLevelContributesNothing) {
    add_levels({{0.0f, 0.0f}, {0.0f, 0.0f}});
    operant_input_energy_level_struct& level = *record.levels.element_at(0);
    fill_values(level, {1.0f, 2.0f});
    EXPECT_EQ(level.sum_abs_sum(*record.levels.element_at(1)), 0.0f);
    level.add_scaled(*record.levels.element_at(1), 3.0f);
    EXPECT_EQ(level.values.element_at(0)->value, 1.0f);
}

// add_scaled makes the single value 1 + 1 = 2 without growing the shorter list. The sum then pairs
// only that position, |2 + 1| = 3, and ignores the 5 and the 7.
TEST_F(EnergyLevels, WalksStopAtTheShorterValueList) {
    add_levels({{0.0f, 0.0f}, {0.0f, 0.0f}});
    operant_input_energy_level_struct& shorter = *record.levels.element_at(0);
    operant_input_energy_level_struct& longer = *record.levels.element_at(1);
    fill_values(shorter, {1.0f});
    fill_values(longer, {1.0f, 5.0f, 7.0f});
    shorter.add_scaled(longer, 1.0f);
    EXPECT_EQ(shorter.values.size(), 1);
    EXPECT_FLOAT_EQ(shorter.values.element_at(0)->value, 2.0f);
    EXPECT_FLOAT_EQ(shorter.sum_abs_sum(longer), 3.0f);
}

// Shrinking to 1 and growing to 3 has to keep the 4 and give 0 at the re-added positions, not the
// 5 stored there before. zero_values then clears the kept value too.
TEST_F(EnergyLevels, ResizedValuesStartAtZero) {
    add_levels({{0.0f, 0.0f}});
    operant_input_energy_level_struct& level = *record.levels.element_at(0);
    fill_values(level, {4.0f, 5.0f});
    level.resize_values(1);
    level.resize_values(3);
    EXPECT_EQ(level.values.element_at(0)->value, 4.0f);
    EXPECT_EQ(level.values.element_at(1)->value, 0.0f);
    EXPECT_EQ(level.values.element_at(2)->value, 0.0f);
    level.zero_values();
    EXPECT_EQ(level.values.element_at(0)->value, 0.0f);
}

// capacity + 1 levels, each with capacity + 1 values, forces a second segment into the level list
// and into every value list, so the heap count shows whether clear reaches all of them.
TEST(EnergyLevelRecords, ClearGivesBackEveryLevelAndEveryValueList) {
    const std::size_t baseline = heap_bytes_in_use();
    {
        operant_input_energy_levels_struct record;
        for (int i = 0; i < operant_input_energy_levels_struct::level_list::capacity + 1; ++i) {
            record.levels.emplace_back()->resize_values(
                operant_input_energy_level_struct::value_list::capacity + 1);
        }
        record.clear();
        EXPECT_EQ(record.levels.segment_count, 0);
    }
    EXPECT_EQ(heap_bytes_in_use(), baseline);
}

// The comparator orders by key, largest first. Comparing an entry with itself has to give false,
// because std::sort needs a strict ordering.
TEST(EnergyLevelRecords, DisplayOrderIsLargestKeyFirst) {
    std::vector<ai::energy_level_entry> entries{{0.5f, 1.0f}, {2.0f, 2.0f}, {-1.0f, 3.0f}};
    std::sort(entries.begin(), entries.end(), ai::energy_level_key_greater);
    EXPECT_EQ(entries[0].key, 2.0f);
    EXPECT_EQ(entries[1].key, 0.5f);
    EXPECT_EQ(entries[2].key, -1.0f);
    EXPECT_FALSE(ai::energy_level_key_greater(entries[0], entries[0]));
}

}  // namespace
