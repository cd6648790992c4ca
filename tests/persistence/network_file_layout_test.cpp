// The order of the fields in the network file, read from the bytes of a saved network. A save body
// and its load body share one field list, so a round trip agrees whatever that order is; these
// checks know nothing of the archive bodies. The network is fresh (three input elements, one output
// cell, one operant element) with marks in the fields under test: values that stand nowhere else in
// the file. Each check finds its marks and compares where they stand.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "learned_network.h"
#include "saved_bytes.h"

namespace {

using persistence_test::containers;
using value_list = ai::operant_input_energy_level_struct::value_list;

// What closes a chain of segment items: the last item's `next`, a null pointer (the class number
// -1), then the list's `last`, a reference to that item (the class number and the object number).
constexpr std::size_t class_number_bytes = 2;
constexpr std::size_t object_number_bytes = 4;
constexpr std::size_t chain_end_bytes = class_number_bytes + class_number_bytes + object_number_bytes;
constexpr std::size_t field_bytes = 4;

// A float or an int as the file holds it: 4 raw bytes.
struct mark {
    char bytes[field_bytes];
    mark(float value) { std::memcpy(bytes, &value, field_bytes); }
    mark(std::int32_t value) { std::memcpy(bytes, &value, field_bytes); }
};

// Floats and ints that a fresh network holds nowhere: 100001.5, 100002.5, ... and 700003, ...
class mark_source {
public:
    float next_float() { return 100000.5f + static_cast<float>(++count_); }
    std::int32_t next_int() { return 700000 + ++count_; }
    ai::cell_value next_pair() {
        const float sum = next_float();
        return ai::cell_value(sum, next_float());
    }

private:
    std::int32_t count_ = 0;
};

template <int N>
void mark_lanes(ai::weights_A<N>& lanes, mark_source& marks) {
    for (int i = 0; i < N; ++i) {
        lanes[i] = marks.next_float();
    }
}

class network_file_layout_test : public testing::Test {
protected:
    network_file_layout_test() {
        persistence::install_network_file_bodies();
        containers::resize_input_cells(3);
        containers::resize_output_cells(1);
        containers::init_operant_cell();
    }

    void save() { bytes = persistence_test::saved_bytes(net); }

    // The number of places in the file where `m` stands.
    int places_of(const mark& m) const {
        int count = 0;
        for (auto at = bytes.begin(); (at = std::search(at, bytes.end(), m.bytes, m.bytes + field_bytes)) != bytes.end();
             ++at) {
            ++count;
        }
        return count;
    }

    // Where `m` stands in the file; a failure unless it stands there exactly once.
    std::size_t place_of(const mark& m) const {
        EXPECT_EQ(places_of(m), 1) << "a mark stands once in the file";
        return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), m.bytes, m.bytes + field_bytes) -
                                        bytes.begin());
    }

    std::int32_t int_at(std::size_t place) const { return persistence_test::read_at<std::int32_t>(bytes, place); }

    // `fields` stand one directly behind the other, in this order.
    void expect_adjacent(const std::vector<mark>& fields, const char* what) const {
        for (std::size_t i = 1; i < fields.size(); ++i) {
            EXPECT_EQ(place_of(fields[i]), place_of(fields[i - 1]) + field_bytes) << what << ": field " << i;
        }
    }

    // `fields` stand in this order, with anything between them.
    void expect_in_order(const std::vector<mark>& fields, const char* what) const {
        for (std::size_t i = 1; i < fields.size(); ++i) {
            EXPECT_GT(place_of(fields[i]), place_of(fields[i - 1])) << what << ": field " << i;
        }
    }

    ai::operant_network net;
    mark_source marks;
    std::vector<char> bytes;
};

TEST_F(network_file_layout_test, a_prediction_record_writes_its_state_then_each_statistic_as_cell_acc_count) {
    ai::output_cell& cell = *containers::operant_outputs->element_at(0);
    cell.prediction = marks.next_pair();
    auto& stat1 = cell.prediction_states.kind0;
    auto& stat2 = cell.prediction_states.kind1;
    stat1.lead = marks.next_float();
    stat1.state_value = marks.next_pair();
    stat1.accumulated = marks.next_float();
    stat2.lead = marks.next_float();
    stat2.state_value = marks.next_pair();
    stat2.accumulated = marks.next_float();
    save();

    expect_adjacent({cell.prediction.sum, cell.prediction.weight,
                     stat1.state_value.sum, stat1.state_value.weight, stat1.lead, stat1.accumulated,
                     stat2.state_value.sum, stat2.state_value.weight, stat2.lead, stat2.accumulated},
                    "prediction state, stat1 {cell, acc, count}, stat2 {cell, acc, count}");
}

// The record's levels: a short value list, then one that needs two segments. Each level writes its
// value list before its key, and each segment its count of used slots, then those slots only.
TEST_F(network_file_layout_test, an_energy_levels_record_writes_its_levels_then_count_a_base_b) {
    ai::operant_input_energy_levels_struct& record = containers::operant_outputs->element_at(0)->energy_levels;
    const std::int32_t long_list = value_list::capacity + 2;
    for (std::int32_t length : {1, long_list}) {
        ai::operant_input_energy_level_struct& level = *record.levels.emplace_back();
        level.key = marks.next_float();
        level.value = marks.next_float();
        level.resize_values(length);
        level.values.for_each_element([&](type_array::NT_W<float>& v) { v.value = marks.next_float(); });
    }
    record.value_count = marks.next_int();
    record.best_energy = marks.next_float();
    record.best_value = marks.next_float();
    record.base_value = marks.next_float();
    save();

    ai::operant_input_energy_level_struct& short_level = *record.levels.element_at(0);
    ai::operant_input_energy_level_struct& long_level = *record.levels.element_at(1);
    const auto value_at = [&](std::int32_t i) { return mark(long_level.values.element_at(i)->value); };
    const std::int32_t second_segment = value_list::capacity;
    std::vector<mark> first_segment_values;
    std::vector<mark> second_segment_values;
    for (std::int32_t i = 0; i < long_list; ++i) {
        (i < second_segment ? first_segment_values : second_segment_values).push_back(value_at(i));
    }
    expect_adjacent(first_segment_values, "the first segment's slots");
    expect_adjacent(second_segment_values, "the second segment's used slots");
    EXPECT_EQ(int_at(place_of(value_at(0)) - field_bytes), value_list::capacity) << "the first segment's count";
    EXPECT_EQ(int_at(place_of(value_at(second_segment)) - field_bytes), 2) << "the second segment's count";
    EXPECT_EQ(place_of(long_level.key), place_of(value_at(long_list - 1)) + field_bytes + chain_end_bytes)
        << "the key follows the used slots and the chain's end";

    expect_in_order({short_level.values.element_at(0)->value, short_level.key, value_at(0)}, "the short level first");
    EXPECT_EQ(places_of(short_level.value) + places_of(long_level.value), 0) << "a level's energy is not stored";
    EXPECT_EQ(place_of(record.value_count), place_of(long_level.key) + field_bytes + chain_end_bytes)
        << "the record's numbers follow its levels";
    expect_adjacent({record.value_count, record.best_energy, record.base_value, record.best_value},
                    "level_count, float_a, base_value, float_b");
}

// Both histories write their ring first, although it is the last of their fields in memory.
TEST_F(network_file_layout_test, a_history_writes_its_ring_and_cursor_first_and_an_activation_history_its_source_last) {
    ai::operant_element& operant = *containers::operant_cells->element_at(0);
    operant.history_ring.for_each_element([&](auto& item) { item.value = marks.next_pair(); });
    operant.ring_position = marks.next_int();
    operant.window_sums.element_at(0)->value_groups.group1.value = marks.next_pair();

    ai::output_cell& cell = *containers::operant_outputs->element_at(0);
    auto& echolines = cell.echolines;
    echolines.activation_ring.for_each_element([&](auto& item) { mark_lanes(item.weights, marks); });
    echolines.ring_position = marks.next_int();
    mark_lanes(echolines.delay_lines[0].element_at(0)->weights, marks);
    mark_lanes(echolines.output_line.element_at(0)->weights, marks);
    mark_lanes(echolines.assoc_lines[0].element_at(0)->weights, marks);
    echolines.line_state = ai::seeded_from_output_line;
    cell.index = marks.next_int();
    cell.annealed_value = marks.next_pair();
    save();

    const ai::cell_value& last_pair = operant.history_ring.element_at(operant.history_ring.size() - 1)->value;
    EXPECT_EQ(place_of(operant.ring_position), place_of(last_pair.weight) + field_bytes + chain_end_bytes)
        << "the value ring's cursor follows the ring";
    expect_in_order({operant.ring_position, operant.window_sums.element_at(0)->value_groups.group1.value.sum},
                    "the value ring, then the window items");

    const auto& last_lanes = echolines.activation_ring.element_at(echolines.activation_ring.size() - 1)->weights;
    const float last_lane = last_lanes[ai::structure::output_class_count - 1];
    EXPECT_EQ(place_of(echolines.ring_position), place_of(last_lane) + field_bytes + chain_end_bytes)
        << "the activation ring's cursor follows the ring";
    expect_in_order({echolines.activation_ring.element_at(0)->weights[0], echolines.ring_position,
                     echolines.delay_lines[0].element_at(0)->weights[0], echolines.output_line.element_at(0)->weights[0],
                     echolines.assoc_lines[0].element_at(0)->weights[0], cell.index},
                    "ring, cursor, history lines, current line, entry lines, the cell's index");
    EXPECT_EQ(int_at(place_of(cell.index) - field_bytes), ai::seeded_from_output_line)
        << "entry_source is the history's last field, just before the cell's index";
    expect_adjacent({cell.index, cell.annealed_value.sum, cell.annealed_value.weight}, "index, annealed value");
}

}  // namespace
