/*
 * Checks the association array: 1024 splitters, indexed 0 to 3 on each of five dimensions, each
 * with two classifier lists that start without segments. It also checks the order in which
 * for_each_splitter walks them and that release leaves every list without segments.
 */
#include "network/discriminant_assoc_cells_entry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(association_array, holds_1024_splitters_each_with_two_empty_classifier_lists) {
    auto array = std::make_unique<ai::association_array>();
    int splitters = 0;
    int empty_lists = 0;
    array->for_each_splitter([&](ai::association_array_splitter& splitter) {
        ++splitters;
        empty_lists += (splitter.to_operants.segment_count == 0) + (splitter.to_inputs.segment_count == 0);
    });
    EXPECT_EQ(splitters, 1024);
    EXPECT_EQ(empty_lists, 2048);
}

// The walk is row-major, so cells[i][j][k][l][m] comes at position 256i + 64j + 16k + 4l + m. For
// example [0][0][0][1][0] is 4 and [3][3][3][3][3] is 1023. A matched count of 6 shows that all
// six addresses were reached.
TEST(association_array, visits_splitters_with_the_last_index_varying_fastest) {
    auto array = std::make_unique<ai::association_array>();
    const ai::association_array_splitter* expected_order[] = {
        &array->cells[0][0][0][0][0], &array->cells[0][0][0][0][1], &array->cells[0][0][0][0][3],
        &array->cells[0][0][0][1][0], &array->cells[1][0][0][0][0], &array->cells[3][3][3][3][3]};
    const int expected_position[] = {0, 1, 3, 4, 256, 1023};
    int position = 0;
    int matched = 0;
    array->for_each_splitter([&](ai::association_array_splitter& splitter) {
        for (int i = 0; i < 6; ++i) {
            if (&splitter == expected_order[i]) {
                EXPECT_EQ(position, expected_position[i]);
                ++matched;
            }
        }
        ++position;
    });
    EXPECT_EQ(matched, 6);
}

// A list is filled in a splitter in the middle of the grid and another in the last splitter, so
// release has to reach deep into the grid and its very end.
TEST(association_array, release_leaves_every_classifier_list_without_segments) {
    auto array = std::make_unique<ai::association_array>();
    array->cells[0][1][2][3][0].to_operants.emplace_back();
    array->cells[3][3][3][3][3].to_inputs.emplace_back();
    array->release();
    EXPECT_EQ(array->cells[0][1][2][3][0].to_operants.segment_count, 0);
    EXPECT_EQ(array->cells[3][3][3][3][3].to_inputs.segment_count, 0);
}

}  // namespace
