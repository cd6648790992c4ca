// The collections of the network's state into the controller's records: the output pairs for the
// data log; the output states, operant states, input chart points, class winners and energy
// levels for the page.

#include "cells/activation_history.h"
#include "cells/energy_level_copy.h"
#include "cells/energy_trace.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {
namespace {

// The number of elements a collection of `count` takes from a list of `size` (-1: all).
std::int32_t taken_count(std::int32_t count, std::int32_t size) {
    // Keeps the whole list when `count` is negative or larger than the list, else takes `count`.
    // With size 5, a count of -1 or 7 gives 5 and a count of 3 gives 3.
    return count < 0 || count > size ? size : count;
}

// Grows `records` to `n` empty records where it is shorter; never shrinks it.
template <class Record>
void grow_to(std::vector<Record>& records, std::int32_t n) {
    // Only shorter vectors are resized, so records past `n` left by an earlier, longer collection
    // stay as they were.
    if (records.size() < static_cast<std::size_t>(n)) {
        records.resize(static_cast<std::size_t>(n));
    }
}

// Calls `visit` with every element of `list` and its position, up to `limit` elements.
template <class List, class Visit>
void visit_first(List& list, std::int32_t limit, Visit visit) {
    // The list is walked to its end in every case. Only the first `limit` elements are visited, at
    // positions 0 to limit - 1, so a limit of 0 visits nothing.
    std::int32_t position = 0;
    list.for_each_element([&](auto& element) {
        if (position < limit) {
            visit(element, position++);
        }
    });
}

// `value` minus `reference`, its mean carried by the weight of `value` when the difference is set.
cell_value difference_at_weight_of(const cell_value& value, const cell_value& reference) {
    // The difference keeps its mean but is rescaled to the weight of `value`. A difference with
    // mean 0.5 against a value of weight 4 ends with sum 2 and weight 4.
    cell_value difference = cell_value::subtract(value, reference);
    if (difference.is_set()) {
        difference.sum = difference.mean() * value.weight;
        difference.weight = value.weight;
    }
    return difference;
}

}  // namespace

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_output_pairs(std::vector<cell_value>& pairs,
                                                                         std::int32_t count) {
    // This collection clears `pairs` and appends, unlike the grow-only collections below, so
    // afterwards the vector holds exactly the taken outputs in list order.
    auto& outputs = *Collection::operant_outputs;
    pairs.clear();
    visit_first(outputs, taken_count(count, outputs.size()),
                [&](output_cell& cell, std::int32_t) { pairs.push_back(Collection::output_pair_of(cell)); });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_output_values(std::vector<float>& values,
                                                                          std::int32_t count) {
    // Each entry is the mean of the pair that `collect_output_pairs` would give for the same cell,
    // so both collections agree position by position.
    auto& outputs = *Collection::operant_outputs;
    values.clear();
    visit_first(outputs, taken_count(count, outputs.size()),
                [&](output_cell& cell, std::int32_t) { values.push_back(Collection::output_pair_of(cell).mean()); });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_output_states(std::vector<output_state_record>& states) {
    // States are written by position. Entries beyond the output count keep whatever an earlier
    // call left there.
    auto& outputs = *Collection::operant_outputs;
    grow_to(states, outputs.size());
    visit_first(outputs, outputs.size(), [&](output_cell& cell, std::int32_t k) {
        output_state_record& state = states[static_cast<std::size_t>(k)];
        state.prediction_sum = cell_value::add_fields(cell.prediction, cell.output_prediction);
        // An output cell with no value of its own falls back to its summed prediction, so
        // `reference` holds something wherever either holds a value.
        state.reference = cell.value.is_set() ? cell.value : state.prediction_sum;
        state.value = cell.value;
        state.difference = difference_at_weight_of(cell.value, state.prediction_sum);
    });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_input_chart_points(std::vector<input_chart_point>& points,
                                                                               std::int32_t count) {
    auto& inputs = *Collection::operant_inputs;
    // Only the first `taken` records are grown and overwritten. With a count of 2 and 5 inputs,
    // points 2 and later are left untouched.
    const std::int32_t taken = taken_count(count, inputs.size());
    grow_to(points, taken);
    visit_first(inputs, taken, [&](input_element& element, std::int32_t k) {
        input_chart_point& point = points[static_cast<std::size_t>(k)];
        point.input = element.input_value;
        point.change = cell_value::subtract(element.input_value, element.previous_input_value);
    });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_operant_states(energy_trace_record& trace) {
    // For each operant element, slots 0 to 3 hold the value, the target, the difference and the
    // step's change of the target. Slots 4 and 5 come from the element's window entry at position
    // 0.
    auto& operants = *Collection::operant_cells;
    grow_to(trace.elements, operants.size());
    visit_first(operants, operants.size(), [&](operant_element& element, std::int32_t k) {
        auto& pairs = trace.elements[static_cast<std::size_t>(k)].state_pairs;
        pairs[0] = element.value;
        pairs[1] = element.target;
        pairs[2] = element.difference;
        pairs[3] = cell_value::subtract(element.target, element.previous_target);
        // An element before its first step has no window entry: its last two pairs stay empty.
        if (element.window_sums.is_empty()) {
            pairs[4] = cell_value();
            pairs[5] = cell_value();
            return;
        }
        const auto& newest = element.window_sums.element_at(0)->value_groups.group1;
        pairs[4] = newest.prediction;
        // The window's value minus its prediction, rescaled to the window value's weight, as in
        // the output states.
        pairs[5] = difference_at_weight_of(newest.value, newest.prediction);
    });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_input_winners(std::vector<std::vector<std::int32_t>>& winners) {
    // Row k receives what `first_positive_lane_history` gives for input k's echolines. The output
    // winners below follow the same pattern.
    auto& inputs = *Collection::operant_inputs;
    grow_to(winners, inputs.size());
    visit_first(inputs, inputs.size(), [&](input_element& element, std::int32_t k) {
        first_positive_lane_history(element.echolines, winners[static_cast<std::size_t>(k)]);
    });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_output_winners(std::vector<std::vector<std::int32_t>>& winners) {
    auto& outputs = *Collection::operant_outputs;
    grow_to(winners, outputs.size());
    visit_first(outputs, outputs.size(), [&](output_cell& cell, std::int32_t k) {
        first_positive_lane_history(cell.echolines, winners[static_cast<std::size_t>(k)]);
    });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_output_energy_levels(
    std::vector<std::vector<energy_level_entry>>& levels) {
    auto& outputs = *Collection::operant_outputs;
    auto& inputs = *Collection::operant_inputs;
    // Outputs fill rows 0 to output_total - 1 and inputs the rows after them. With 3 outputs and 2
    // inputs the vector grows to 5 rows, and input 1 lands in row 4.
    const std::int32_t output_total = outputs.size();
    grow_to(levels, output_total + inputs.size());
    visit_first(outputs, output_total, [&](output_cell& cell, std::int32_t k) {
        copy_sorted_energy_levels(cell.energy_levels, levels[static_cast<std::size_t>(k)]);
    });
    visit_first(inputs, inputs.size(), [&](input_element& element, std::int32_t k) {
        copy_sorted_energy_levels(element.energy_levels, levels[static_cast<std::size_t>(output_total + k)]);
    });
}

// These explicit instantiations for `operant_network` let other translation units call the
// collections without seeing their template bodies.
template void operant_network::collect_output_pairs(std::vector<cell_value>&, std::int32_t);
template void operant_network::collect_output_values(std::vector<float>&, std::int32_t);
template void operant_network::collect_output_states(std::vector<output_state_record>&);
template void operant_network::collect_input_chart_points(std::vector<input_chart_point>&, std::int32_t);
template void operant_network::collect_operant_states(energy_trace_record&);
template void operant_network::collect_input_winners(std::vector<std::vector<std::int32_t>>&);
template void operant_network::collect_output_winners(std::vector<std::vector<std::int32_t>>&);
template void operant_network::collect_output_energy_levels(std::vector<std::vector<energy_level_entry>>&);

}  // namespace ai
