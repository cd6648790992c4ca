/*
 * Tests the static cell containers of the network frame. Creation and destruction can be repeated,
 * and a second creation only fills the containers that are missing. Resizing the input and output
 * lists numbers the elements by their position, and counts outside the association array's range
 * are refused. Shrinking followed by destruction gives back every heap byte that sizing took. The
 * fixture creates the containers before each test and destroys them after, so each test starts
 * from empty containers, and tests that destroy early rely on destruction being repeatable.
 */
#include "network/cell_containers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "heap_in_use.h"
#include "network/pipelines_collection.h"

namespace {

using containers = ai::static_cell_containers;

// Destroying a record costs no memory operation: the removal of a segment runs the destructor on
// every slot, cleaned up or not, so a destructor that gave lists back would free them twice.
static_assert(std::is_trivially_destructible_v<ai::input_element>);
static_assert(std::is_trivially_destructible_v<ai::output_cell>);
static_assert(std::is_trivially_destructible_v<ai::operant_element>);
static_assert(std::is_trivially_destructible_v<ai::input_window_entry>);
static_assert(std::is_trivially_destructible_v<ai::operant_input_energy_levels_struct>);
static_assert(std::is_trivially_destructible_v<ai::association_array>);

// Collects the index of each element in the order of the walk, so a list's contents compare as one
// vector; an empty list, or one whose walk visits nothing, gives an empty vector.
template <class List>
std::vector<std::int32_t> indices_of(List& list) {
    std::vector<std::int32_t> indices;
    list.for_each_element([&](auto& element) { indices.push_back(element.index); });
    return indices;
}

class cell_containers_test : public testing::Test {
protected:
    void SetUp() override { containers::create_containers(); }
    void TearDown() override { containers::destroy_containers(); }
};

TEST_F(cell_containers_test, are_the_static_members_of_the_network_frame) {
    EXPECT_EQ(&ai::PC::operant_inputs, &containers::operant_inputs);
    EXPECT_EQ(&ai::PC::discriminant_cells, &containers::discriminant_cells);
}

// The input list is resized before creating again, so the test can show that create_containers
// keeps that list, with the same pointer and its count of 2, while the output and operant lists
// still hold no elements.
TEST_F(cell_containers_test, creation_fills_only_the_gaps) {
    containers::resize_input_cells(2);
    ai::operant_inputs_list* inputs = containers::operant_inputs;
    containers::create_containers();
    EXPECT_EQ(containers::operant_inputs, inputs);
    EXPECT_EQ(containers::input_count(), 2);
    EXPECT_NE(containers::discriminant_cells, nullptr);
    EXPECT_EQ(containers::output_count(), 0);
    EXPECT_EQ(containers::operant_count(), 0);
}

// TearDown destroys a third time after these two calls, so destruction has to find null pointers
// and leave them as they are without failing.
TEST_F(cell_containers_test, destruction_twice_finds_nothing_the_second_time) {
    containers::destroy_containers();
    containers::destroy_containers();
    EXPECT_EQ(containers::operant_inputs, nullptr);
    EXPECT_EQ(containers::operant_outputs, nullptr);
    EXPECT_EQ(containers::discriminant_cells, nullptr);
    EXPECT_EQ(containers::operant_cells, nullptr);
}

// Both lists get the same size at each step. Going to 3, then 1, then 4 shows that a shrink drops
// the tail and regrowth numbers the new elements 1, 2 and 3 by position. The repeated 4 shows that
// resizing to the current size changes nothing.
TEST_F(cell_containers_test, resizes_number_added_elements_by_their_positions) {
    const struct {
        std::int32_t size;
        std::vector<std::int32_t> indices;
    } steps[] = {{0, {}}, {3, {0, 1, 2}}, {1, {0}}, {4, {0, 1, 2, 3}}, {4, {0, 1, 2, 3}}};
    for (const auto& step : steps) {
        containers::resize_input_cells(step.size);
        containers::resize_output_cells(step.size);
        EXPECT_EQ(indices_of(*containers::operant_inputs), step.indices) << step.size;
        EXPECT_EQ(indices_of(*containers::operant_outputs), step.indices) << step.size;
    }
}

// Growing to 2 and shrinking to 0 keeps one segment with no elements in it, so the walk has to see
// the element count and not the stale slots of the kept segment.
TEST_F(cell_containers_test, a_walk_over_a_list_emptied_by_a_resize_visits_nothing) {
    containers::resize_input_cells(2);
    containers::resize_input_cells(0);
    ASSERT_EQ(containers::operant_inputs->segment_count, 1) << "the emptied segment is kept for reuse";
    int visits = 0;
    containers::operant_inputs->for_each_element([&](auto&) { ++visits; });
    EXPECT_EQ(visits, 0);
}

// A size of exactly capacity fills one segment, and one more element has to open a second. The
// element at position capacity gets that position as its index and already has a window_sums list
// built.
TEST_F(cell_containers_test, growth_past_a_full_segment_opens_a_second_one) {
    ai::operant_inputs_list& inputs = *containers::operant_inputs;
    const std::int32_t capacity = ai::operant_inputs_list::capacity;
    inputs.resize_indexed(capacity, true, false);
    EXPECT_EQ(inputs.segment_count, 1);
    inputs.resize_indexed(capacity + 1, true, false);
    EXPECT_EQ(inputs.segment_count, 2);
    EXPECT_EQ(inputs.element_at(capacity)->index, capacity);
    EXPECT_EQ(inputs.element_at(capacity)->window_sums.size(), ai::window_entry_count);
}

// Each of the four requests has to throw out_of_range. The counts of 3 inputs and 1 output set
// beforehand must outlast all four refusals, which shows that the range check comes before any
// change.
TEST_F(cell_containers_test, counts_beyond_the_association_array_are_refused_without_change) {
    containers::resize_input_cells(3);
    containers::resize_output_cells(1);
    const struct {
        const char* name;
        void (*resize)(std::int32_t);
        std::int32_t count;
    } refused[] = {{"five inputs", containers::resize_input_cells, ai::association_index_extent + 1},
                   {"negative inputs", containers::resize_input_cells, -1},
                   {"five outputs", containers::resize_output_cells, ai::association_index_extent + 1},
                   {"negative outputs", containers::resize_output_cells, -1}};
    for (const auto& request : refused) {
        EXPECT_THROW(request.resize(request.count), std::out_of_range) << request.name;
    }
    EXPECT_EQ(containers::input_count(), 3);
    EXPECT_EQ(containers::output_count(), 1);
}

// init_operant_cell leaves exactly one element. On an empty list it appends one with index 0; on a
// list of three it cuts back to the first element and keeps its index of 7 instead of renumbering
// it.
TEST_F(cell_containers_test, one_operant_element_is_kept_with_its_index) {
    containers::init_operant_cell();
    EXPECT_EQ(indices_of(*containers::operant_cells), std::vector<std::int32_t>{0});

    containers::operant_cells->resize_indexed(3, true, false);
    containers::operant_cells->element_at(0)->index = 7;
    containers::init_operant_cell();
    EXPECT_EQ(indices_of(*containers::operant_cells), std::vector<std::int32_t>{7});
}

// The recorder has one overload for each container type, so the order string records the sequence
// in which visit_containers passes the four containers.
TEST_F(cell_containers_test, are_visited_in_the_order_of_the_network_file) {
    std::string order;
    struct recorder {
        std::string& order;
        void operator()(ai::operant_inputs_list&) { order += "inputs "; }
        void operator()(ai::operant_outputs_list&) { order += "outputs "; }
        void operator()(ai::association_array&) { order += "array "; }
        void operator()(ai::operant_cells_list&) { order += "operants"; }
    };
    containers::visit_containers(recorder{order});
    EXPECT_EQ(order, "inputs outputs array operants");
}

// The baseline is read with the containers destroyed, so the measurement covers every container's
// own lists. A splitter's classifier list, an associative entry's classifier list and an
// energy-level value list are then added inside elements, so that their release is counted too.
TEST_F(cell_containers_test, destruction_gives_back_everything_sizing_took) {
    containers::destroy_containers();
    const std::size_t baseline = heap_bytes_in_use();

    containers::create_containers();
    containers::resize_input_cells(4);
    containers::resize_output_cells(4);
    containers::init_operant_cell();
    containers::discriminant_cells->cells[1][0][2][3][0].to_inputs.emplace_back();
    containers::operant_outputs->element_at(3)->echolines.assoc_lines[0].element_at(2)->to_operants.emplace_back();
    // Input 2 is removed by the later shrink to 1, so its energy level with 5 values has to be
    // given back by the shrink and not by the destruction.
    containers::operant_inputs->element_at(2)->energy_levels.levels.emplace_back()->resize_values(5);
    // Shrinking releases the removed elements' lists; the destruction then finds only what is left.
    containers::resize_input_cells(1);
    containers::resize_output_cells(0);
    containers::destroy_containers();

    EXPECT_EQ(heap_bytes_in_use(), baseline);
}

}  // namespace
