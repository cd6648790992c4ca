/*
 * Tests the value_transfer_family's writers and readers, which move values between plain float
 * arrays and the network's element lists. SetUp creates the containers with three input elements
 * and one output cell, and TearDown destroys them. Writers set pairs of weight 1. Each call
 * touches no more elements than both its template count and the list's size allow.
 */
#include "network/value_transfer.h"

#include <gtest/gtest.h>

#include <vector>

#include "network/pipelines_collection.h"
#include "pair_checks.h"

namespace {

using transfer = ai::value_transfer_family;
using ai::cell_value;

const cell_value unit_pair_of_half(0.5f, 1.0f);

class value_transfer_test : public testing::Test {
protected:
    void SetUp() override {
        transfer::create_containers();
        transfer::resize_input_cells(3);
        transfer::resize_output_cells(1);
    }
    void TearDown() override { transfer::destroy_containers(); }

    static ai::input_element& input(int i) { return *transfer::operant_inputs->element_at(i); }
    static ai::output_cell& output(int i) { return *transfer::operant_outputs->element_at(i); }
};

TEST_F(value_transfer_test, eight_inputs_reach_the_three_elements_as_unit_weight_pairs) {
    const float values[8] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f};
    // Only the three existing elements receive values, 0.1 to 0.3; the other five values go
    // nowhere.
    transfer::write_inputs<8>(values);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(same_pair(input(i).input_value, cell_value(values[i], 1.0f))) << i;
    }
}

TEST_F(value_transfer_test, elements_beyond_n_keep_their_pairs) {
    input(2).input_value = unit_pair_of_half;
    const float values[2] = {0.25f, 0.75f};
    // With n = 2, only elements 0 and 1 are written, so element 2 keeps the pair set above.
    transfer::write_inputs<2>(values);
    EXPECT_TRUE(same_pair(input(1).input_value, cell_value(0.75f, 1.0f)));
    EXPECT_TRUE(same_pair(input(2).input_value, unit_pair_of_half));
}

TEST_F(value_transfer_test, a_null_array_writes_real_zeros) {
    transfer::write_inputs<8>(nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(same_pair(input(i).input_value, cell_value(0.0f, 1.0f))) << i;
    }
}

TEST_F(value_transfer_test, an_output_write_sets_value_prediction_and_annealed_value_only) {
    const float value = 0.5f;
    transfer::write_outputs<1>(&value);
    EXPECT_TRUE(same_pair(output(0).value, unit_pair_of_half));
    EXPECT_TRUE(same_pair(output(0).output_prediction, unit_pair_of_half));
    EXPECT_TRUE(same_pair(output(0).annealed_value, unit_pair_of_half));
    EXPECT_TRUE(is_empty_pair(output(0).output_value));
}

TEST_F(value_transfer_test, the_output_reader_falls_back_to_the_output_prediction) {
    float read = -1.0f;
    transfer::read_outputs<1>(&read);
    // Both output pairs are empty at first, so the empty pair's sum 0 is read.
    EXPECT_EQ(read, 0.0f);
    output(0).output_prediction = unit_pair_of_half;
    transfer::read_outputs<1>(&read);
    EXPECT_EQ(read, 0.5f);
    output(0).output_value = cell_value(0.75f, 1.0f);
    transfer::read_outputs<1>(&read);
    EXPECT_EQ(read, 0.75f);
}

TEST_F(value_transfer_test, the_readers_write_no_more_than_n_and_count_allow) {
    const float values[3] = {0.1f, 0.2f, 0.3f};
    transfer::write_inputs<3>(values);
    transfer::resize_output_cells(3);
    std::vector<float> buffer(4, -1.0f);
    // A count of 2 stops after two values although n is 8. The count -1 below sets no limit, so
    // three values are written, one for each element.
    transfer::read_inputs<8>(buffer.data(), 2);
    EXPECT_EQ(buffer, (std::vector<float>{0.1f, 0.2f, -1.0f, -1.0f}));
    transfer::read_inputs<8>(buffer.data(), -1);
    EXPECT_EQ(buffer, (std::vector<float>{0.1f, 0.2f, 0.3f, -1.0f}));
    // n = 1 writes one value, the first element's 0.1, into the last slot.
    transfer::read_inputs<1>(buffer.data() + 3, -1);
    EXPECT_EQ(buffer[3], 0.1f);
    std::vector<float> outputs(3, -1.0f);
    transfer::read_outputs<2>(outputs.data());
    // n = 2 reads cells 0 and 1, both holding empty pairs, and leaves the third slot at -1.
    EXPECT_EQ(outputs, (std::vector<float>{0.0f, 0.0f, -1.0f}));
}

TEST_F(value_transfer_test, empty_lists_are_left_alone) {
    transfer::resize_input_cells(0);
    transfer::resize_output_cells(0);
    float buffer = -1.0f;
    transfer::write_inputs<1>(&buffer);
    transfer::read_inputs<1>(&buffer, -1);
    transfer::read_outputs<1>(&buffer);
    // With no elements, neither the writer nor the readers touch the buffer.
    EXPECT_EQ(buffer, -1.0f);
}

}  // namespace
