/*
 * Tests the segmented list: capacities derived from the segment budget, growth and shrinking
 * across segments, walks, lookups and the segment-number cache, element alignment, and how segment
 * calls leave the thread's allocation_mode. The tests reach into members such as first, last,
 * segment_count and cached_index. They use the counting element types to observe constructions,
 * destructions and clean-ups. Most tests end with clear so that every segment is freed.
 */
#include "memory/segmented_linked_list_customsize.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "memory/allocation_mode.h"
#include "memory/owner_pointer_list.h"
#include "tests/memory/list_test_elements.h"

namespace {

using linked_list::segmented_linked_list_customsize;
using namespace list_test;

using pair_list = segmented_linked_list_customsize<value_pair>;
constexpr std::int32_t pair_capacity = pair_list::capacity;

struct layout_probe_28 { char bytes[28]; };
struct layout_probe_36 { char bytes[36]; };
struct alignas(16) layout_probe_32 { float lanes[8]; };
struct alignas(16) layout_probe_672 { char bytes[672]; };

// A segment item fills 4096 bytes; on x86-64 the count and the two links take 20 of them.
TEST(SegmentedListLayout, CapacitiesFollowTheBudgetRule) {
    // The numbers agree with (4096 - 20) / size, rounded down: for example 4076 / 8 = 509 pairs
    // and 4076 / 224 = 18 indexed records. For 16-aligned types the items start at 32, giving 4064
    // / 16 = 254 and 4064 / 480 = 8.
    EXPECT_EQ(pair_capacity, 509);
    EXPECT_EQ(segmented_linked_list_customsize<float_value>::capacity, 1019);
    EXPECT_EQ(segmented_linked_list_customsize<float_vector4>::capacity, 254);
    EXPECT_EQ(segmented_linked_list_customsize<layout_probe_28>::capacity, 145);
    EXPECT_EQ(segmented_linked_list_customsize<layout_probe_32>::capacity, 127);
    EXPECT_EQ(segmented_linked_list_customsize<layout_probe_36>::capacity, 113);
    EXPECT_EQ(segmented_linked_list_customsize<indexed_record>::capacity, 18);
    EXPECT_EQ(segmented_linked_list_customsize<wide_record>::capacity, 8);
    EXPECT_EQ((segmented_linked_list_customsize<layout_probe_672, linked_list::large_segment_budget_bytes>::capacity),
              12);
}

// A copy would share segments, and clearing either list would free the other's elements.
template <class List>
constexpr bool is_copyable = std::is_copy_constructible_v<List> || std::is_copy_assignable_v<List>;
static_assert(!is_copyable<pair_list>);
static_assert(!is_copyable<segmented_linked_list_customsize<layout_probe_672, linked_list::large_segment_budget_bytes>>);
static_assert(!is_copyable<linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base1<value_pair>>);
static_assert(!is_copyable<linked_list::segmented_linked_list_customsize__with_container_obj_ptr__base2<value_pair, int>>);
static_assert(!is_copyable<linked_list::base_linked_list<pair_list::segment_type>>);

TEST(SegmentedListLayout, FreshListIsEmptyAndAccessesGiveNothing) {
    pair_list list;
    EXPECT_EQ(list.size(), 0);
    EXPECT_EQ(list.last_index(), -1);
    // -1 means that no segment number is cached.
    EXPECT_EQ(list.cached_index, -1);
    EXPECT_EQ(list.element_at(0), nullptr);
    EXPECT_EQ(list.back(), nullptr);
    EXPECT_EQ(list.ref_at(0).get(), nullptr);
    // set_at on an empty list allocates no segment.
    list.set_at(0, value_pair{1.0f, 2.0f});
    EXPECT_EQ(list.segment_count, 0);
}

TEST(SegmentedListGrowth, SecondSegmentAppearsExactlyAtCapacityPlusOne) {
    pair_list list;
    // Exactly capacity elements still fit in one segment. One more opens the second segment, whose
    // first item is element 509.
    list.grow_to(pair_capacity);
    EXPECT_EQ(list.segment_count, 1);
    EXPECT_EQ(list.size(), pair_capacity);
    list.grow_to(pair_capacity + 1);
    ASSERT_EQ(list.segment_count, 2);
    EXPECT_EQ(list.element_at(pair_capacity), &list.last->segment.items[0]);
    EXPECT_EQ(list.back(), list.element_at(pair_capacity));
    // The new element holds the default value_pair, whose weight is 1.
    EXPECT_EQ(list.element_at(pair_capacity)->weight, 1.0f);
    list.clear();
    EXPECT_EQ(list.first, nullptr);
}

TEST(SegmentedListGrowth, ElementsNeverMoveWhileTheListGrows) {
    pair_list list;
    value_pair* first = list.push_back(value_pair{3.0f, 4.0f});
    // Growing to three segments only adds and links segments, so the first element keeps its
    // address.
    list.grow_to(3 * pair_capacity);
    EXPECT_EQ(list.element_at(0), first);
    EXPECT_EQ(first->sum, 3.0f);
    list.clear();
}

TEST(SegmentedListShrink, PopWithoutFreeKeepsTheSegmentAndGrowthReusesIt) {
    using list_type = segmented_linked_list_customsize<tracked>;
    const std::int32_t capacity = list_type::capacity;
    list_type list;
    list.grow_to(capacity + 1);
    auto* kept = list.last;

    // Keeps the emptied last segment, so segment_count stays 2 while the size drops to capacity.
    list.pop_back(false, false);
    EXPECT_EQ(list.segment_count, 2);
    EXPECT_EQ(list.size(), capacity);
    EXPECT_EQ(list.back(), list.element_at(capacity - 1));

    const std::int64_t constructed = tracked::constructed;
    // Growth refills the kept segment by initialising in place, so the constructor count does not
    // move.
    list.emplace_back();
    EXPECT_EQ(list.last, kept);
    EXPECT_EQ(tracked::constructed, constructed) << "growth into a kept segment must not allocate";
    list.clear();
    // clear destroys the objects of every segment, kept ones included, so live returns to 0.
    EXPECT_EQ(tracked::live, 0);
}

TEST(SegmentedListShrink, PopOfTheOnlyElementWithFreeLeavesNoSegment) {
    pair_list list;
    list.emplace_back();
    // Popping with both flags true frees the emptied segment, leaving no first or last segment.
    list.pop_back(true, true);
    EXPECT_EQ(list.segment_count, 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST(SegmentedListShrink, ClearGivesBackASegmentThatAPopKeptEmpty) {
    using list_type = segmented_linked_list_customsize<tracked>;
    list_type list;
    list.emplace_back();
    list.pop_back(false, false);
    ASSERT_EQ(list.segment_count, 1);
    list.clear();
    EXPECT_EQ(list.segment_count, 0);
    EXPECT_EQ(tracked::live, 0);
}

TEST(SegmentedListShrink, SetSizeAndClearReleaseTheListsThatRecordsHold) {
    using inner_list = segmented_linked_list_customsize<tracked>;
    segmented_linked_list_customsize<list_holder> records;
    records.grow_to(3);
    for (std::int32_t index = 0; index < 3; ++index) {
        // Each of three records gets an inner list of capacity + 1 tracked objects, two segments
        // each, so live equals 6 × capacity.
        records.element_at(index)->inner.grow_to(inner_list::capacity + 1);
    }
    EXPECT_EQ(tracked::live / inner_list::capacity, 6);

    // Dropping to one record runs clean_up on the two removed records, which clears their inner
    // lists; two segments' worth of objects remain.
    records.set_size(1);
    EXPECT_EQ(tracked::live / inner_list::capacity, 2);

    records.clear();
    EXPECT_EQ(tracked::live, 0);
    EXPECT_EQ(records.segment_count, 0);
}

TEST(SegmentedListShrink, ResizeRunsNoCleanUpAndKeepsTheEmptiedSegment) {
    using list_type = segmented_linked_list_customsize<tracked>;
    const std::int32_t capacity = list_type::capacity;
    list_type list;
    list.grow_to(capacity + 1);
    // resize keeps the emptied second segment, while set_size to capacity - 1 then frees it.
    // tracked has no clean_up, so only the segment counts are checked.
    list.resize(capacity);
    EXPECT_EQ(list.segment_count, 2);
    list.set_size(capacity - 1);
    EXPECT_EQ(list.segment_count, 1);
    list.clear();
    EXPECT_EQ(tracked::live, 0);
}

TEST(SegmentedListResize, ResizeIndexedNumbersOnlyTheNewElements) {
    segmented_linked_list_customsize<indexed_record> list;
    const std::int32_t capacity = decltype(list)::capacity;

    list.resize_indexed(4, true, true);
    list.resize_indexed(6, true, true);
    list.element_at(5)->index = 99;
    // Shrinking to 2 drops element 5 along with its 99, so on regrowth position 5 is new and is
    // numbered 5 again.
    list.resize_indexed(2, true, true);
    EXPECT_EQ(list.size(), 2);
    // 2 × 18 + 3 = 39 elements span three segments, so the numbering must continue across segment
    // ends.
    list.resize_indexed(2 * capacity + 3, true, true);

    for (std::int32_t position = 0; position < list.size(); ++position) {
        EXPECT_EQ(list.element_at(position)->index, position) << "position " << position;
    }
    list.clear();
}

TEST(SegmentedListWalk, VisitsEveryElementInListOrderAndPassesOverAKeptEmptySegment) {
    segmented_linked_list_customsize<indexed_record> list;
    const std::int32_t capacity = decltype(list)::capacity;
    // 19 elements open a second segment. Popping the last one without freeing leaves that segment
    // empty but linked.
    list.resize_indexed(capacity + 1, true, true);
    list.pop_back(false, false);
    ASSERT_EQ(list.segment_count, 2);

    std::vector<std::int32_t> visited;
    list.for_each_element([&](indexed_record& element) { visited.push_back(element.index); });
    // The walk passes over the empty segment and yields exactly capacity indices, 0 through 17, in
    // order.
    ASSERT_EQ(static_cast<std::int32_t>(visited.size()), capacity);
    for (std::int32_t position = 0; position < capacity; ++position) {
        EXPECT_EQ(visited[position], position);
    }
    list.clear();
}

TEST(SegmentedListWalk, ResetAllElementsGivesEveryElementAFreshValueAndKeepsTheSize) {
    pair_list list;
    list.grow_to(pair_capacity + 2);
    list.set_at(0, value_pair{3.0f, 4.0f});
    list.set_at(pair_capacity + 1, value_pair{5.0f, 6.0f});
    // Elements in both segments return to the defaults, sum 0 and weight 1, while the size stays
    // the same.
    list.reset_all_elements();
    EXPECT_EQ(list.size(), pair_capacity + 2);
    for (std::int32_t index : {0, pair_capacity + 1}) {
        EXPECT_EQ(list.element_at(index)->sum, 0.0f) << "element " << index;
        EXPECT_EQ(list.element_at(index)->weight, 1.0f) << "element " << index;
    }
    list.clear();
}

TEST(SegmentedListFind, FindsAcrossSegmentsAndReportsAMissAsMinusOne) {
    pair_list list;
    EXPECT_EQ(list.find(value_pair{}), -1);
    list.grow_to(pair_capacity + 10);
    // Position 509 + 7 = 516 lies in the second segment, so find has to cross the segment
    // boundary.
    list.set_at(pair_capacity + 7, value_pair{5.0f, 6.0f});
    EXPECT_EQ(list.find(value_pair{5.0f, 6.0f}), pair_capacity + 7);
    EXPECT_EQ(list.find(value_pair{7.0f, 8.0f}), -1);
    list.clear();
}

TEST(SegmentedListSegments, LookupCacheAndLinksThroughAppendAndRemoval) {
    pair_list list;
    auto* first = list.add_segment();
    EXPECT_EQ(list.first, first);
    EXPECT_EQ(list.last, first);
    EXPECT_EQ(first->prev, nullptr);
    EXPECT_EQ(first->next, nullptr);
    EXPECT_EQ(first->segment.count, 0);
    // A new segment's items hold default values up to its last slot, here slot 508.
    EXPECT_EQ(first->segment.items[pair_capacity - 1].weight, 1.0f);

    auto* second = list.add_segment();
    auto* third = list.add_segment();
    // Index -1 counts from the end: with three segments it names segment 2, which is then cached.
    EXPECT_EQ(list.item_at(-1), third);
    EXPECT_EQ(list.cached_index, 2);
    list.add_segment();
    EXPECT_EQ(list.cached_index, 2) << "appending keeps the cache";

    // Removing a segment resets the cache to -1, even though segment 2 was not the one removed.
    list.remove_segment(-1);
    EXPECT_EQ(list.cached_index, -1);
    EXPECT_EQ(list.last, third);
    EXPECT_EQ(third->next, nullptr);

    list.remove_segment(0);
    EXPECT_EQ(list.first, second);
    EXPECT_EQ(second->prev, nullptr);
    EXPECT_EQ(list.last, third);
    // Once the first segment is gone, the numbers shift down: the old segment 2 is now segment 1.
    EXPECT_EQ(list.item_at(1), third);

    list.remove_segment(-1);
    list.remove_segment(-1);
    EXPECT_EQ(list.segment_count, 0);
    EXPECT_EQ(list.first, nullptr);
    EXPECT_EQ(list.last, nullptr);
}

TEST(SegmentedListSegments, LookupsInAnyOrderFindTheNumberedSegment) {
    pair_list list;
    std::vector<pair_list::item_type*> items;
    for (int number = 0; number < 7; ++number) {
        items.push_back(list.add_segment());
    }
    // The order mixes forward and backward jumps and repeats. With seven segments, -7 names
    // segment 0, and each lookup caches the number it resolved.
    for (std::int32_t number : {0, 6, 3, 4, 2, 2, 5, 1, -1, -7, 3}) {
        const std::int32_t expected = number < 0 ? number + 7 : number;
        EXPECT_EQ(list.item_at(number), items[expected]) << "segment " << number;
        EXPECT_EQ(list.cached_index, expected);
    }
    list.clear();
}

TEST(SegmentedListSegments, ElementsOfAlignedTypesStartOnSixteenByteBoundaries) {
    segmented_linked_list_customsize<float_vector4> list;
    list.grow_to(2 * decltype(list)::capacity + 1);
    // 253 is the last element of the first segment, and 254 and 508 begin the second and third, so
    // the checks cover segment boundaries.
    for (std::int32_t index : {0, 1, 253, 254, 255, 508}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.element_at(index)) % 16, 0u) << "element " << index;
    }
    list.clear();
}

TEST(SegmentedListSegments, TheThreadsAlignmentAndPoolModeAreRestoredAroundSegmentCalls) {
    allocation_mode& mode = allocation_mode::current();
    segmented_linked_list_customsize<float_vector4> vectors;
    pair_list pairs;

    // The pair list's segment call must leave a caller-set alignment of 16 in place, and the
    // vector list's calls must leave 4 in place after handling its 16-aligned segments.
    mode.alignment = 16;
    pairs.add_segment();
    EXPECT_EQ(mode.alignment, 16);

    mode.alignment = 4;
    vectors.add_segment();
    EXPECT_EQ(mode.alignment, 4);
    vectors.remove_segment(-1);
    EXPECT_EQ(mode.alignment, 4);

    // The pool-mode calls use up the flags: use_pool and pool_block_bits read 0 afterwards,
    // whatever value was set.
    mode.use_pool = 7;
    pairs.add_segment_with_pool_mode();
    EXPECT_EQ(mode.use_pool, 0);
    mode.pool_block_bits = 7;
    pairs.remove_segment_with_pool_mode(-1);
    EXPECT_EQ(mode.pool_block_bits, 0);
    pairs.clear();
}

TEST(SegmentedListSegments, AThrowingElementConstructorLeavesTheListAsItWas) {
    segmented_linked_list_customsize<throwing_element> list;
    list.add_segment();
    const std::int64_t live = throwing_element::live;
    allocation_mode& mode = allocation_mode::current();
    mode.alignment = 16;

    // The sixth construction throws while the new segment is built. The five objects built before
    // must be destroyed and the segment left unlinked, with the caller's alignment untouched and
    // use_pool at 0.
    throwing_element::throw_after = 5;
    EXPECT_THROW(list.add_segment_with_pool_mode(), std::runtime_error);
    throwing_element::throw_after = -1;

    EXPECT_EQ(throwing_element::live, live);
    EXPECT_EQ(list.segment_count, 1);
    EXPECT_EQ(list.first, list.last);
    EXPECT_EQ(list.last->next, nullptr);
    EXPECT_EQ(mode.alignment, 16);
    EXPECT_EQ(mode.use_pool, 0);
    // Put back by hand, because this test set the alignment itself and has no fixture to reset it.
    mode.alignment = allocation_mode::default_alignment;
    list.clear();
}

}  // namespace
