/*
 * Checks the value history of an operant element. echoline_ring_push moves the element's cursor
 * one position on, wrapping after the ring's last item, and writes the pair at the new position.
 * push_value_history keeps four window sums in which window k holds the sum of the newest 2^k
 * pairs, snapping small sums and weights to zero along the way. fresh_element brackets each case
 * with append_initialise and clean_up, so every case starts from a fresh element.
 */
#include "cells/value_history.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "network/operant_element.h"
#include "platform/random15.h"

namespace {

using ai::cell_value;

// A working operant element: four window entries and a fresh ring of 33 empty pairs.
struct fresh_element {
    fresh_element() { element.append_initialise(); }
    ~fresh_element() { element.clean_up(); }

    // Window k is the group1 value of window entry k.
    cell_value window(int k) { return element.window_sums.element_at(k)->value_groups.group1.value; }
    cell_value ring_item(int position) { return element.history_ring.element_at(position)->value; }

    ai::operant_element element;
};

bool same(const cell_value& a, const cell_value& b) { return a.sum == b.sum && a.weight == b.weight; }

TEST(ValueHistory, PushWritesPositionZeroFirstAndWrapsAfterTheLastItem) {
    fresh_element fixture;
    // The length comes from the ring itself, so the test holds for whatever size append_initialise
    // gives it.
    const std::int32_t length = fixture.element.history_ring.size();
    ai::echoline_ring_push(fixture.element.history_ring, fixture.element.ring_position, cell_value(1.0f, 1.0f));
    // The first push on a fresh element lands on position 0.
    EXPECT_EQ(fixture.element.ring_position, 0);
    EXPECT_TRUE(same(fixture.ring_item(0), cell_value(1.0f, 1.0f)));
    // Pushes 1 to length − 1 fill the later positions, and push number length wraps to position 0
    // with the sum length + 1; with 33 items that sum is 34.
    for (std::int32_t push = 1; push <= length; ++push) {
        ai::echoline_ring_push(fixture.element.history_ring, fixture.element.ring_position,
                               cell_value(static_cast<float>(push + 1), 1.0f));
    }
    EXPECT_EQ(fixture.element.ring_position, 0) << "the push after the last item writes position 0";
    EXPECT_TRUE(same(fixture.ring_item(0), cell_value(static_cast<float>(length + 1), 1.0f)));
}

TEST(ValueHistory, CursorOutsideTheRingIsReducedIntoIt) {
    fresh_element fixture;
    // The cursor is set far past the end; the push must bring it back into [0, size).
    fixture.element.ring_position = 1000;
    ai::echoline_ring_push(fixture.element.history_ring, fixture.element.ring_position, cell_value(5.0f, 1.0f));
    EXPECT_GE(fixture.element.ring_position, 0);
    EXPECT_LT(fixture.element.ring_position, fixture.element.history_ring.size());
}

TEST(ValueHistory, WindowExample) {
    fresh_element fixture;
    // One pair is fewer than any window's length, so it enters all four windows.
    ai::push_value_history(fixture.element, cell_value(1.0f, 1.0f));
    for (int k = 0; k < 4; ++k) {
        EXPECT_TRUE(same(fixture.window(k), cell_value(1.0f, 1.0f))) << "window " << k;
    }
    // Window 0 keeps only the newest pair, while windows 1 to 3 hold both: {1, 1} + {3, 1} = {4,
    // 2}, with mean 2.
    ai::push_value_history(fixture.element, cell_value(3.0f, 1.0f));
    EXPECT_TRUE(same(fixture.window(0), cell_value(3.0f, 1.0f)));
    for (int k = 1; k < 4; ++k) {
        EXPECT_TRUE(same(fixture.window(k), cell_value(4.0f, 2.0f))) << "window " << k;
        EXPECT_EQ(fixture.window(k).mean(), 2.0f);
    }
}

TEST(ValueHistory, SmallWindowTotalsSnap) {
    const struct {
        const char* name;
        cell_value sample;
        cell_value expected;
    } cases[] = {
        {"weight total 0.0003 empties the window", cell_value(5.0f, 0.0003f), cell_value()},
        {"sum -0.0003 with weight 1 becomes 0", cell_value(-0.0003f, 1.0f), cell_value(0.0f, 1.0f)},
    };
    // Each case builds its own element, so the cases share no window sums.
    for (const auto& c : cases) {
        fresh_element fixture;
        ai::push_value_history(fixture.element, c.sample);
        EXPECT_TRUE(same(fixture.window(0), c.expected)) << c.name;
    }
}

// The window is snapped after the newest pair enters and again after the leaving pair is taken
// off: {0.0005, 1} then {-0.0003, 1} gives window 0 the sum 0.0002 (snapped to 0) before the first
// pair leaves, so it ends at -0.0005; snapping only at the end would give 0.
TEST(ValueHistory, WindowIsSnappedBeforeTheLeavingPairIsTakenOff) {
    fresh_element fixture;
    ai::push_value_history(fixture.element, cell_value(0.0005f, 1.0f));
    ai::push_value_history(fixture.element, cell_value(-0.0003f, 1.0f));
    // to_string prints the actual pair when the check fails.
    EXPECT_TRUE(same(fixture.window(0), cell_value(-0.0005f, 1.0f))) << fixture.window(0).to_string();
}

// Whole sums and weights keep every step exact, so each window equals the direct sum of the
// newest 2^k pairs bit for bit.
TEST(ValueHistory, WindowsEqualDirectSumsOverRandomSteps) {
    fresh_element fixture;
    // A fixed seed makes the 100 steps the same on every run.
    platform::seed_random15(12);
    std::vector<cell_value> pushed;
    for (int step = 0; step < 100; ++step) {
        // Sums are whole numbers from -5 to 5, and weights are 1 or 2.
        const cell_value sample(static_cast<float>(platform::random15() % 11) - 5.0f,
                                static_cast<float>(1 + platform::random15() % 2));
        pushed.push_back(sample);
        ai::push_value_history(fixture.element, sample);
        for (int k = 0; k < 4; ++k) {
            cell_value direct;
            // Adds the newest min(2^k, pushed) pairs, so in early steps a window holds every pair
            // pushed so far.
            for (int age = 0; age < (1 << k) && age < static_cast<int>(pushed.size()); ++age) {
                direct = cell_value::add_fields(direct, pushed[pushed.size() - 1 - age]);
            }
            // The direct sum is normalised before the bitwise comparison with the window.
            direct.normalise();
            EXPECT_TRUE(same(fixture.window(k), direct))
                << "step " << step << " window " << k << ": " << fixture.window(k).to_string() << " vs "
                << direct.to_string();
        }
    }
}

}  // namespace
