/*
 * Tests the element, counted and segment iterators of a segmented list that holds eight records
 * per segment. Each case builds a list whose element k carries number k, moves an iterator by
 * seek, advance, next, prev or a search, and checks the position, the end or front flag and the
 * element reached. Positions count the segment times eight plus the slot, so an iterator past a
 * full last segment stands at a position beyond the list. Cyclic iterators wrap modulo the size
 * instead of reporting an end, and float lists hand out element_ref holders instead of pointers.
 */
#include "memory/list_element_iterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <type_traits>
#include <vector>

#include "memory/segmented_linked_list_customsize.h"
#include "tests/memory/list_test_elements.h"

namespace {

using namespace list_test;
using record_list = linked_list::segmented_linked_list_customsize<wide_record>;
using record_iterator = record_list::iterator;
// Every expected position below counts segments of this many records.
constexpr std::int32_t capacity = record_list::capacity;
static_assert(capacity == 8, "the cases below are laid out for eight records per segment");

// A list whose elements carry their own position, cleared when the test ends.
class numbered_list {
public:
    // grow_to makes the elements before they are numbered; for example, 20 elements fill two
    // segments and put four in a third.
    explicit numbered_list(std::int32_t size) {
        list.grow_to(size);
        for (std::int32_t position = 0; position < size; ++position) {
            list.element_at(position)->number = position;
        }
    }
    ~numbered_list() { list.clear(); }
    record_list list;
};

// expected_end is the flag that advance reports; expected_position counts segment times capacity
// plus slot, so it may lie past the list.
struct advance_case {
    const char* name;
    std::int32_t size;
    bool cyclic;
    std::int32_t start;
    std::int32_t step;
    std::int32_t expected_position;
    bool expected_end;
};

// For example, the backward row goes from 17 in the third segment to 7 in the first, and the
// wrapping row takes 0 + 47 to 7 modulo 20.
TEST(ListElementIterator, AdvanceCases) {
    const advance_case cases[] = {
        {"advance by 0 stays", 20, false, 3, 0, 3, false},
        {"advance by the capacity crosses into the next segment", 20, false, 0, capacity, capacity, false},
        {"advance backward crosses segments", 20, false, 17, -10, 7, false},
        {"advance to the size reports the end", 20, false, 0, 20, 20, true},
        {"advance past a full last segment stands on the null segment", capacity, false, 0, capacity + 2,
         capacity + 2, true},
        {"cyclic advance by 0 stays", 20, true, 5, 0, 5, false},
        {"cyclic advance by the capacity", 20, true, 0, capacity, capacity, false},
        {"cyclic advance by the size comes back to the start", 20, true, 6, 20, 6, false},
        {"cyclic advance by more than the size wraps", 20, true, 0, 47, 7, false},
        {"cyclic advance by -1 from the front lands on the last element", 20, true, 0, -1, 19, false},
        {"cyclic advance by 7 over three elements", 3, true, 0, 7, 1, false},
        {"cyclic advance over an empty list stays and reports the end", 0, true, 0, 5, 0, true},
    };
    for (const advance_case& c : cases) {
        SCOPED_TRACE(c.name);
        numbered_list numbered(c.size);
        record_iterator it(&numbered.list);
        it.seek(c.start);
        it.set_cyclic(c.cyclic);
        // The flag starts opposite to the expected answer, so each check proves that advance wrote
        // it.
        bool end = !c.expected_end;
        it.advance(c.step, &end);
        EXPECT_EQ(it.position(), c.expected_position);
        EXPECT_EQ(end, c.expected_end);
        // The element is read only off the end, where there is one to read.
        if (!c.expected_end) {
            EXPECT_EQ(it.element()->number, c.expected_position);
        }
    }
}

TEST(ListElementIterator, AdvancePastAFullSegmentStandsOnTheNullSegmentSlot) {
    numbered_list numbered(capacity);
    record_iterator it(&numbered.list);
    bool end = false;
    it.advance(capacity + 2, &end);
    EXPECT_TRUE(end);
    EXPECT_TRUE(it.at_end());
    // Standing on the null segment, element(true, false) answers null instead of an element.
    EXPECT_EQ(it.element(true, false), nullptr);
}

struct walk_case {
    const char* name;
    std::int32_t size;
    bool cyclic;
    std::int32_t steps;
    std::int32_t expected_position;
    std::int32_t end_reported_at_step;  // 0: never
};

// Over nine records, the ninth next leaves the second segment's only record and reports the end at
// 9; over a full segment, the eighth next moves onto the null segment at 8.
TEST(ListElementIterator, WalkCases) {
    const walk_case cases[] = {
        {"a walk ends on the step past the last element", capacity + 1, false, capacity + 1, capacity + 1,
         capacity + 1},
        {"a walk over a full segment ends on the null segment", capacity, false, capacity, capacity, capacity},
        {"a cyclic walk comes back to the front and never reports an end", 3, true, 3, 0, 0},
        {"a cyclic walk goes on after wrapping", 3, true, 4, 1, 0},
        {"a cyclic walk crosses segments and wraps", 20, true, 21, 1, 0},
    };
    for (const walk_case& c : cases) {
        SCOPED_TRACE(c.name);
        numbered_list numbered(c.size);
        // The flag starts true, so the constructor must clear it for a list that holds records.
        bool end = true;
        record_iterator it(&numbered.list, &end);
        EXPECT_FALSE(end);
        it.set_cyclic(c.cyclic);
        // Keeps only the first step that reports the end.
        std::int32_t reported_at = 0;
        for (std::int32_t step = 1; step <= c.steps; ++step) {
            it.next(&end);
            if (end && reported_at == 0) {
                reported_at = step;
            }
        }
        EXPECT_EQ(it.position(), c.expected_position);
        EXPECT_EQ(reported_at, c.end_reported_at_step);
    }
}

struct counted_case {
    const char* name;
    std::int32_t size;
    std::int32_t start;
    std::int32_t expected_first;  // -1: nothing yielded
    std::int32_t expected_final_position;
};

TEST(ListCountedIterator, Cases) {
    const counted_case cases[] = {
        {"start 1 over one element is at its end at once", 1, 1, -1, 1},
        {"start 1 over two elements yields the second", 2, 1, 1, 2},
        {"start 0 yields every element", 20, 0, 0, 20},
        {"a start beyond the first segment", 20, 9, 9, 20},
        {"an empty list is at its end at once", 0, 0, -1, 0},
    };
    for (const counted_case& c : cases) {
        SCOPED_TRACE(c.name);
        numbered_list numbered(c.size);
        std::vector<std::int32_t> yielded;
        // It yields from start to the last element and ends with its position at the size.
        record_list::counted_iterator it(&numbered.list, c.start);
        for (; !it.at_end(); it.next()) {
            yielded.push_back(it.get()->number);
        }
        // For example, size 20 from start 9 yields 11 numbers, 9 through 19; a start at or past
        // the size yields none.
        const std::int32_t expected_count = c.expected_first < 0 ? 0 : c.size - c.expected_first;
        ASSERT_EQ(static_cast<std::int32_t>(yielded.size()), expected_count);
        for (std::int32_t k = 0; k < expected_count; ++k) {
            EXPECT_EQ(yielded[k], c.expected_first + k);
        }
        EXPECT_EQ(it.position(), c.expected_final_position);
    }
}

TEST(ListElementIterator, ConstructorReportsAListThatHoldsNothing) {
    record_list list;
    bool end = false;
    // Both with no segment and with one segment that holds nothing, the constructor sets the end
    // flag.
    record_iterator on_no_segment(&list, &end);
    EXPECT_TRUE(end);

    list.add_segment();
    end = false;
    record_iterator on_empty_segment(&list, &end);
    EXPECT_TRUE(end);
    EXPECT_TRUE(on_empty_segment.at_end_or_empty());
    // first_segment answers null when the only segment holds no element.
    EXPECT_EQ(on_empty_segment.first_segment(), nullptr);
    // Cleared by hand, since this list is not wrapped in numbered_list.
    list.clear();
}

TEST(ListElementIterator, PrevReportsArrivingAtTheFrontAndWrapsWhenCyclic) {
    numbered_list numbered(20);
    record_iterator it(&numbered.list);
    it.seek(capacity + 1);
    bool first = false;
    // From position 9, two steps back cross from the second segment into the first and land on 7.
    it.prev(&first);
    it.prev(&first);
    EXPECT_FALSE(first);
    EXPECT_EQ(it.element()->number, capacity - 1);

    it.seek(2);
    // The front flag turns true only on the step that arrives at 0, not on the step to 1.
    it.prev(&first);
    EXPECT_FALSE(first);
    it.prev(&first);
    EXPECT_TRUE(first);

    // Once cyclic, a step back from 0 wraps to 19 and leaves the flag false.
    it.set_cyclic(true);
    first = false;
    it.prev(&first);
    EXPECT_FALSE(first);
    EXPECT_EQ(it.position(), 19);
    EXPECT_TRUE(it.at_last());
}

TEST(ListElementIterator, PrevFromTheEndOfAWalkReentersAtTheLastElement) {
    const struct {
        const char* name;
        std::int32_t size;
    } cases[] = {
        {"last segment full: the walk ends on the null segment", 2 * capacity},
        {"last segment not full: the walk ends inside it", 2 * capacity - 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        numbered_list numbered(c.size);
        bool end = false;
        record_iterator it(&numbered.list, &end);
        while (!end) {
            it.next(&end);
        }
        // Starts true, so prev must clear it.
        bool first = true;
        // Whether the walk ended on the null segment at 16 or inside the last segment at 13, one
        // step back lands on the last element.
        it.prev(&first);
        EXPECT_FALSE(first);
        EXPECT_EQ(it.position(), c.size - 1);
        EXPECT_EQ(it.element()->number, c.size - 1);
        EXPECT_TRUE(it.at_last());
        it.prev(&first);
        EXPECT_EQ(it.element()->number, c.size - 2);
    }
}

TEST(ListElementIterator, CyclicAdvanceByNearlyTwoToThe31WrapsWithoutOverflow) {
    constexpr std::int32_t size = 20;
    const struct {
        const char* name;
        std::int32_t start;
        std::int32_t step;
    } cases[] = {
        {"the largest forward step", size - 1, INT32_MAX},
        {"the largest backward step", 0, INT32_MIN},
        {"a large backward step from the back", size - 1, INT32_MIN + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        numbered_list numbered(size);
        record_iterator it(&numbered.list);
        it.seek(c.start);
        it.set_cyclic(true);
        bool end = true;
        it.advance(c.step, &end);
        // The reference is computed in 64 bits, where start plus step cannot overflow, and the
        // second modulo maps a negative remainder into 0 to 19; 0 + INT32_MIN gives -8, then 12,
        // and 19 + INT32_MAX gives 6.
        const std::int64_t wrapped = ((std::int64_t{c.start} + c.step) % size + size) % size;
        EXPECT_FALSE(end);
        EXPECT_EQ(it.position(), wrapped);
        EXPECT_EQ(it.element()->number, wrapped);
    }
}

TEST(ListElementIterator, ToLastFindsTheLastElementBeforeAKeptEmptySegment) {
    numbered_list numbered(2 * capacity + 1);
    record_iterator it(&numbered.list);
    // With 17 records the last, 16, sits alone in the third segment.
    it.to_last();
    EXPECT_EQ(it.element()->number, 2 * capacity);
    EXPECT_TRUE(it.at_last());

    numbered.list.pop_back(false, false);
    // After the pop the last record is 15, in the second segment's last slot, and to_last must
    // find it there.
    it.to_last();
    EXPECT_EQ(it.element()->number, 2 * capacity - 1);
    EXPECT_EQ(it.position(), 2 * capacity - 1);
    EXPECT_TRUE(it.at_last());

    record_list empty;
    record_iterator on_empty(&empty);
    on_empty.to_last();
    // Segment -1 times 8 plus slot -1 gives -9.
    EXPECT_EQ(on_empty.position(), -capacity - 1) << "segment -1, slot -1";
}

TEST(ListElementIterator, ElementsAtOffsetAndIndexDoNotMove) {
    numbered_list numbered(20);
    record_iterator it(&numbered.list);
    it.seek(17);
    // Offsets count from position 17 (17 - 12 = 5, 17 + 2 = 19) and indexes from the front;
    // neither moves the iterator.
    EXPECT_EQ(it.element_at_offset(-12)->number, 5);
    EXPECT_EQ(it.element_at_offset(2)->number, 19);
    EXPECT_EQ(it.element_at_index(2)->number, 2);
    EXPECT_EQ(it.position(), 17);
}

TEST(ListElementIterator, SearchesThatFindNothingMoveNothing) {
    numbered_list numbered(20);
    record_iterator it(&numbered.list);
    it.seek(capacity + 2);
    wide_record wanted = *numbered.list.element_at(capacity + 1);
    // From position 10, the answers -1 for record 9 and 5 for record 15 are offsets, so a miss is
    // reported by no_match rather than by -1.
    EXPECT_EQ(it.find_from_segment(wanted), -1);
    wanted = *numbered.list.element_at(15);
    EXPECT_EQ(it.find_from_segment(wanted), 5);
    EXPECT_EQ(it.find(wanted), 15);

    wide_record missing = wanted;
    missing.number = 1000;
    EXPECT_EQ(it.find(missing), -1);
    EXPECT_EQ(it.find_from_segment(missing), record_iterator::no_match);
    // Searches for a missing record leave the iterator at 10.
    it.seek_to(missing);
    it.advance_to(missing);
    EXPECT_EQ(it.position(), capacity + 2);

    // advance_to moves forward to 15, and seek_to then reaches 3 although it lies behind.
    it.advance_to(wanted);
    EXPECT_EQ(it.position(), 15);
    it.seek_to(*numbered.list.element_at(3));
    EXPECT_EQ(it.position(), 3);
}

TEST(ListElementIterator, AssignWritesTheCurrentElement) {
    numbered_list numbered(3);
    record_iterator it(&numbered.list);
    // next accepts a null flag pointer and moves to position 1.
    it.next(nullptr);
    wide_record replacement;
    replacement.number = 42;
    it.assign(replacement);
    EXPECT_EQ(numbered.list.element_at(1)->number, 42);
}

TEST(ListElementIterator, FloatListsHandOutElementRefs) {
    using float_list = linked_list::segmented_linked_list_customsize<float_value>;
    // Checked while compiling: the element type decides whether element() hands out a holder or a
    // pointer.
    static_assert(std::is_same<decltype(float_list::iterator().element()), linked_list::element_ref<float_value>>::value,
                  "float lists hand out holders");
    static_assert(std::is_same<decltype(record_iterator().element()), wide_record*>::value,
                  "other lists hand out pointers");
    float_list list;
    float_list::iterator it(&list);
    // Over an empty list the holder's element pointer is null.
    EXPECT_EQ(it.first_segment().element, nullptr);
    list.push_back(float_value{2.5f});
    // The iterator was set up over the empty list, so init is called again for it to see the
    // pushed record.
    it.init(&list);
    EXPECT_EQ(it.element().get()->value, 2.5f);
    EXPECT_EQ(it.first_segment().get(), list.element_at(0));
    it.next(nullptr);
    // Past the only record, the holder carries a null element.
    EXPECT_EQ(it.element(true, false).element, nullptr);
    list.clear();
}

TEST(SegmentIterator, StepsFlagsAndLookups) {
    numbered_list numbered(3 * capacity);
    // A segment iterator over three full segments.
    linked_list::base_linked_list<record_list::segment_type>::iterator segments(&numbered.list);
    EXPECT_TRUE(segments.at_first());
    EXPECT_EQ(segments.segment_at_index(2), numbered.list.last);
    EXPECT_EQ(segments.segment_at_offset(1), numbered.list.first->next);

    // The flag starts true and turns true again only on stepping past the last segment.
    bool flag = true;
    segments.next(&flag);
    EXPECT_FALSE(flag);
    EXPECT_TRUE(segments.at_next_to_last());
    segments.next(&flag);
    EXPECT_TRUE(segments.at_last());
    segments.next(&flag);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(segments.at_end());

    segments.to_last();
    EXPECT_EQ(segments.index(), 2);
    // Going back, the flag turns true on arriving at the first segment, as prev does for elements.
    segments.prev(&flag);
    EXPECT_FALSE(flag);
    segments.prev(&flag);
    EXPECT_TRUE(flag);
    segments.seek(2);
    EXPECT_EQ(segments.segment(), numbered.list.last);
}

}  // namespace
