/*
 * Tests the two iterators of type_array's fixed array: counted_iterator starts at a given position
 * and runs to the array size, and iterator reports reaching the end through a bool it is handed.
 * Each yielded element must be the same address as the element at that position.
 */
#include "values/type_array_iterator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "values/cell_value.h"
#include "values/type_array.h"

namespace {

using four_values = type_array::T_A<4, ai::cell_value>;
using thirty_two_values = type_array::T_A<32, ai::cell_value>;

struct counted_case {
    const char* name;
    std::int32_t length;
    std::int32_t start;
    std::int32_t expected_yield;
};

// Walks from start to the end, checking each pointer, and returns the positions seen; the final
// position is passed out so a start already at the end still reports it.
template <class Array>
std::vector<std::int32_t> walk_counted(Array& array, std::int32_t start, std::int32_t* final_position) {
    std::vector<std::int32_t> positions;
    typename Array::counted_iterator it(array.element(0), start);
    for (; !it.at_end(); it.next()) {
        EXPECT_EQ(it.get(), array.element(it.position()));
        positions.push_back(it.position());
    }
    *final_position = it.position();
    return positions;
}

TEST(FixedArrayCountedIterator, Cases) {
    const counted_case cases[] = {
        {"four elements started at 3 yield one", 4, 3, 1},
        {"four elements started at 4 are at their end at once", 4, 4, 0},
        {"four elements from 0 yield four", 4, 0, 4},
        {"thirty-two cell values from 0 yield thirty-two", 32, 0, 32},
    };
    four_values four;
    thirty_two_values thirty_two;
    for (const counted_case& c : cases) {
        SCOPED_TRACE(c.name);
        std::int32_t final_position = 0;
        const std::vector<std::int32_t> yielded = c.length == 4 ? walk_counted(four, c.start, &final_position)
                                                                : walk_counted(thirty_two, c.start, &final_position);
        EXPECT_EQ(static_cast<std::int32_t>(yielded.size()), c.expected_yield);
        // Whatever the start, the walk finishes with the position equal to the array length.
        EXPECT_EQ(final_position, c.length);
    }
}

TEST(FixedArrayIterator, StepsAndEndFlags) {
    four_values four;
    bool end = true;
    // Construction clears the flag, which was set to true beforehand to show this.
    four_values::iterator it(four.element(0), &end);
    EXPECT_FALSE(end);
    it.next(&end);
    EXPECT_EQ(it.element(true, true), four.element(1));
    EXPECT_FALSE(end);
    // From element 1, advancing by 2 lands on the last element, 3, without reaching the end.
    it.advance(2, &end);
    EXPECT_FALSE(end);
    EXPECT_EQ(it.element(), four.element(3));
    // Stepping past the last element sets the flag.
    it.next(&end);
    EXPECT_TRUE(end);
    end = false;
    // at_end sets the flag again after it is cleared by hand, as the iterator is still past the
    // end.
    it.at_end(&end);
    EXPECT_TRUE(end);
}

}  // namespace
