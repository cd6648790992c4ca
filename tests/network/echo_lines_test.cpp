/*
 * Runs one typed suite over the input-side and output-side echo-line objects. The slot constructor
 * leaves every list empty. initialise builds a 33-vector activation ring, an output line and four
 * delay lines of four zeroed vectors, and four associative lines of four numbered entries. Both
 * resets zero values but keep lengths. Output-side tests add that the classifier lists inside
 * associative entries survive a history reset, and that release and a second initialise give them
 * back, measured by heap bytes.
 */
#include "network/echo_lines.h"

#include <cstdint>

#include <gtest/gtest.h>

#include "heap_in_use.h"

// The echo-line objects under short names, which the test names carry.
namespace echo_side {
// Each tag only names an echo-line type, so TYPED_TEST_SUITE runs every typed test once for each
// side.
struct inputs { using echo_lines = ai::input_echo_lines; };
struct outputs { using echo_lines = ai::output_echo_lines; };
}  // namespace echo_side

namespace {

// Ring segments fill their 4096-byte item; 20 bytes go to the count and the two 8-byte links.
static_assert(ai::input_echo_lines::ring_list::capacity == 127);
static_assert(ai::output_echo_lines::ring_list::capacity == 254);
static_assert(linked_list::segmented_linked_list_customsize<
                  ai::general_echoline_innercell<ai::structure::cs_1_8, 1>>::capacity == 509);

// Returns false at the first nonzero lane of any element's weights. An empty list counts as all
// zero, so the tests check sizes separately.
template <class List>
bool all_lanes_zero(List& list) {
    for (std::int32_t i = 0; i < list.size(); ++i) {
        const auto& weights = list.element_at(i)->weights;
        for (int lane = 0; lane < weights.size(); ++lane) {
            if (weights[lane] != 0.0f) {
                return false;
            }
        }
    }
    return true;
}

// Sets every lane of each element's weights, so a later reset or initialise has nonzero values to
// clear.
template <class List>
void fill_lanes(List& list, float value) {
    for (std::int32_t i = 0; i < list.size(); ++i) {
        list.element_at(i)->weights.broadcast(value);
    }
}

template <class Side>
class EchoLineObject : public ::testing::Test {
protected:
    // Releasing in the destructor gives the segments back even when an ASSERT ends a test early,
    // because the fixture object is destroyed either way.
    ~EchoLineObject() override { lines.release(); }
    typename Side::echo_lines lines;
};
using sides = ::testing::Types<echo_side::inputs, echo_side::outputs>;
TYPED_TEST_SUITE(EchoLineObject, sides);

TYPED_TEST(EchoLineObject, SlotConstructorLeavesEveryListEmpty) {
    EXPECT_EQ(this->lines.activation_ring.segment_count, 0);
    EXPECT_EQ(this->lines.output_line.segment_count, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(this->lines.delay_lines[i].segment_count, 0);
        EXPECT_EQ(this->lines.assoc_lines[i].segment_count, 0);
    }
    EXPECT_EQ(this->lines.line_state, 0);
    EXPECT_EQ(this->lines.ring_position, -1);
}

// line_state and ring_position are moved away from their constructed values first, so the test can
// show that initialise sets them back to seeded_never and -1.
TYPED_TEST(EchoLineObject, InitialiserBuildsZeroLinesNumberedEntriesAndTheRing) {
    this->lines.line_state = ai::seeded_from_output_line;
    this->lines.ring_position = 7;
    this->lines.initialise();

    EXPECT_EQ(this->lines.activation_ring.size(), 33);
    EXPECT_TRUE(all_lanes_zero(this->lines.activation_ring));
    EXPECT_EQ(this->lines.output_line.size(), 4);
    EXPECT_TRUE(all_lanes_zero(this->lines.output_line));
    for (int line = 0; line < 4; ++line) {
        EXPECT_EQ(this->lines.delay_lines[line].size(), 4);
        EXPECT_TRUE(all_lanes_zero(this->lines.delay_lines[line]));
        auto& entries = this->lines.assoc_lines[line];
        ASSERT_EQ(entries.size(), 4);
        EXPECT_TRUE(all_lanes_zero(entries));
        for (std::int32_t k = 0; k < 4; ++k) {
            EXPECT_EQ(entries.element_at(k)->index, k);
        }
        // Slots beyond the count are slot-constructed entries without a position.
        EXPECT_EQ(entries.last->segment.items[4].index, -1);
    }
    EXPECT_EQ(this->lines.line_state, ai::seeded_never);
    EXPECT_EQ(this->lines.ring_position, -1);
}

// delay_lines[0] starts longer than four (6) and delay_lines[1] shorter (2), and both hold 3.0.
// initialise therefore has to cut one, extend the other, and also zero the items it keeps.
TYPED_TEST(EchoLineObject, InitialiserCutsOrFillsEveryLineToFourZeroItems) {
    this->lines.delay_lines[0].grow_to(6);
    this->lines.delay_lines[1].grow_to(2);
    fill_lanes(this->lines.delay_lines[0], 3.0f);
    fill_lanes(this->lines.delay_lines[1], 3.0f);
    this->lines.initialise();
    EXPECT_EQ(this->lines.delay_lines[0].size(), 4);
    EXPECT_EQ(this->lines.delay_lines[1].size(), 4);
    EXPECT_TRUE(all_lanes_zero(this->lines.delay_lines[0]));
    EXPECT_TRUE(all_lanes_zero(this->lines.delay_lines[1]));
}

// The reset is expected to zero the vectors and set ring_position to -1, but to leave the ring at
// its full 33 vectors.
TYPED_TEST(EchoLineObject, RingResetZeroesEveryVectorAndKeepsTheLength) {
    this->lines.initialise();
    fill_lanes(this->lines.activation_ring, 0.5f);
    this->lines.ring_position = 12;
    this->lines.reset_activation_ring();
    EXPECT_EQ(this->lines.ring_position, -1);
    EXPECT_EQ(this->lines.activation_ring.size(), 33);
    EXPECT_TRUE(all_lanes_zero(this->lines.activation_ring));
}

// Every list is filled and line_state is set to seeded_from_delay_lines. Two passes show that a
// reset over lists already zeroed gives the same result, and that the state and the entries'
// indices are kept each time.
TYPED_TEST(EchoLineObject, HistoryResetZeroesEveryVectorAndKeepsWhatWasLearned) {
    this->lines.initialise();
    fill_lanes(this->lines.activation_ring, 0.5f);
    fill_lanes(this->lines.output_line, 0.5f);
    for (int line = 0; line < 4; ++line) {
        fill_lanes(this->lines.delay_lines[line], 0.5f);
        fill_lanes(this->lines.assoc_lines[line], 0.5f);
    }
    this->lines.ring_position = 3;
    this->lines.line_state = ai::seeded_from_delay_lines;

    for (int pass = 0; pass < 2; ++pass) {
        this->lines.reset_histories();
        EXPECT_EQ(this->lines.ring_position, -1);
        EXPECT_EQ(this->lines.line_state, ai::seeded_from_delay_lines);
        EXPECT_EQ(this->lines.activation_ring.size(), 33);
        EXPECT_TRUE(all_lanes_zero(this->lines.activation_ring));
        EXPECT_TRUE(all_lanes_zero(this->lines.output_line));
        for (int line = 0; line < 4; ++line) {
            EXPECT_TRUE(all_lanes_zero(this->lines.delay_lines[line]));
            EXPECT_TRUE(all_lanes_zero(this->lines.assoc_lines[line]));
            EXPECT_EQ(this->lines.assoc_lines[line].element_at(2)->index, 2);
        }
    }
}

// One entry's to_inputs list is grown to three, and reset_histories has to leave that classifier
// list's size alone.
TEST(OutputSideEchoLines, HistoryResetKeepsTheEntriesClassifiers) {
    ai::output_echo_lines lines;
    lines.initialise();
    lines.assoc_lines[1].element_at(0)->to_inputs.grow_to(3);
    lines.reset_histories();
    EXPECT_EQ(lines.assoc_lines[1].element_at(0)->to_inputs.size(), 3);
    lines.release();
}

TYPED_TEST(EchoLineObject, ReleaseEmptiesEveryList) {
    this->lines.initialise();
    this->lines.release();
    EXPECT_EQ(this->lines.activation_ring.segment_count, 0);
    EXPECT_EQ(this->lines.output_line.segment_count, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(this->lines.delay_lines[i].segment_count, 0);
        EXPECT_EQ(this->lines.assoc_lines[i].segment_count, 0);
    }
}

// Fills the classifier lists of every output-side entry past one segment.
void fill_entry_classifiers(ai::output_echo_lines& lines) {
    for (int line = 0; line < 4; ++line) {
        for (std::int32_t k = 0; k < 4; ++k) {
            auto* entry = lines.assoc_lines[line].element_at(k);
            // capacity + 1 forces a second segment into every to_operants list, so a release that
            // freed only the first segment would show in the heap count.
            entry->to_operants.grow_to(ai::operant_side_output_classifiers::capacity + 1);
            entry->to_inputs.grow_to(2);
        }
    }
}

// The baseline is read before the object exists and compared after its scope ends. Any segment
// left in the sixteen entries (4 lines × 4 entries) would raise the count.
TEST(OutputSideEchoLines, ReleaseGivesBackTheClassifiersOfAllSixteenEntries) {
    const std::size_t baseline = heap_bytes_in_use();
    {
        ai::output_echo_lines lines;
        lines.initialise();
        fill_entry_classifiers(lines);
        lines.release();
    }
    EXPECT_EQ(heap_bytes_in_use(), baseline);
}

// There is no release between the two initialise calls, so only the second initialise can have
// given back the classifier lists and emptied to_operants.
TEST(OutputSideEchoLines, InitialisingAgainGivesBackTheEntriesClassifiers) {
    const std::size_t baseline = heap_bytes_in_use();
    {
        ai::output_echo_lines lines;
        lines.initialise();
        fill_entry_classifiers(lines);
        lines.initialise();
        for (int line = 0; line < 4; ++line) {
            EXPECT_EQ(lines.assoc_lines[line].element_at(0)->to_operants.size(), 0);
        }
        lines.release();
    }
    EXPECT_EQ(heap_bytes_in_use(), baseline);
}

// The entries that the shrink removed had to_operants lists spanning two segments. The entry
// re-appended at position 3 must still come without segments and with index 3.
TEST(OutputSideEchoLines, EntriesAppendedAfterAShrinkHoldNoClassifiers) {
    ai::output_echo_lines lines;
    lines.initialise();
    fill_entry_classifiers(lines);
    lines.assoc_lines[0].resize(1);
    lines.assoc_lines[0].resize_indexed(4, false, false);
    auto* reappended = lines.assoc_lines[0].element_at(3);
    EXPECT_EQ(reappended->to_operants.size(), 0);
    EXPECT_EQ(reappended->to_operants.segment_count, 0);
    EXPECT_EQ(reappended->index, 3);
    lines.release();
}

// The weights vectors are expected on 16-byte boundaries both in the associative entries and in
// ring items near the end of the activation ring.
TEST(EchoLineLayout, VectorsStandOnSixteenByteBoundariesInsideSegments) {
    ai::input_echo_lines lines;
    lines.initialise();
    for (std::int32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&lines.assoc_lines[2].element_at(k)->weights) % 16, 0u);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(&lines.activation_ring.element_at(30 + k)->weights) % 16, 0u);
    }
    lines.release();
}

}  // namespace
