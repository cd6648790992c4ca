/*
 * Checks that active_slots<N>, built from a lane vector, lists exactly the lanes whose weight
 * compares greater than zero, in ascending slot order, and reports each listed weight unchanged.
 * The helper listed turns the count, slot and weight accessors into a plain vector, and block_with
 * builds a 32-lane block from a few set lanes. Together they let a table of cases compare slot
 * lists directly.
 */
#include "cells/active_slots.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

struct listed_slot {
    int slot;
    float weight;
};

template <int N>
std::vector<listed_slot> listed(const ai::active_slots<N>& active) {
    std::vector<listed_slot> slots;
    for (int i = 0; i < active.count(); ++i) {
        slots.push_back({active.slot(i), active.weight(i)});
    }
    return slots;
}

// Every lane 0 except the ones a case sets.
ai::weights_A<32> block_with(std::initializer_list<listed_slot> lanes) {
    ai::weights_A<32> block;
    // Zeroing first matters because every lane left at 0 must stay unlisted; only the lanes a case
    // names can show up.
    ai::zero_lanes(block);
    for (const listed_slot& lane : lanes) {
        block[lane.slot] = lane.weight;
    }
    return block;
}

TEST(ActiveSlots, OnlyWeightsAboveZeroAreListedInSlotOrder) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        const char* behaviour;
        ai::weights_A<32> block;
        std::vector<int> expected_slots;
    } cases[] = {
        {"an all-zero block lists nothing", block_with({}), {}},
        {"zero of either sign, negative and NaN weights are skipped",
         block_with({{1, -0.0f}, {2, -1.0f}, {3, nan}, {4, 0.5f}}), {4}},
        {"the first and the last slot of every lane group count",
         block_with({{0, 1.0f}, {3, 2.0f}, {4, 3.0f}, {27, 4.0f}, {28, 5.0f}, {31, 6.0f}}), {0, 3, 4, 27, 28, 31}},
    };
    for (const auto& c : cases) {
        const ai::active_slots<32> active(c.block);
        std::vector<int> slots;
        for (const listed_slot& entry : listed(active)) {
            slots.push_back(entry.slot);
            // The listed weight must be the block's own lane value, so a slot that is listed under
            // the wrong weight fails here even when the slot list is right.
            EXPECT_EQ(entry.weight, c.block[entry.slot]) << c.behaviour;
        }
        EXPECT_EQ(slots, c.expected_slots) << c.behaviour;
    }
}

// Lane 1 (0.0) and lane 2 (-0.25) fall out, so the count is 2 and the second listed entry is lane
// 3 with its weight 1.0.
TEST(ActiveSlots, FourLaneVectorsListTheirPositiveLanes) {
    ai::weights_A<4> activation;
    activation[0] = 0.25f;
    activation[1] = 0.0f;
    activation[2] = -0.25f;
    activation[3] = 1.0f;
    const ai::active_slots<4> active(activation);
    ASSERT_EQ(active.count(), 2);
    EXPECT_EQ(active.slot(0), 0);
    EXPECT_EQ(active.slot(1), 3);
    EXPECT_EQ(active.weight(1), 1.0f);
}

}  // namespace
