/*
 * Fills the static cell containers with a hand-made network that looks learned, for the
 * persistence tests. One value_counter is passed through every fill helper, so each stored float
 * is distinct and depends on the visiting order: input elements, output cells, operant elements,
 * then classifiers. fill_learned_network sizes the containers before any fill. Classifiers are
 * appended only after the elements are filled, and they point at window entries inside those
 * elements. Fixed cursors and flags (ring positions 7 and 32, flags of 1) mean a load that drops
 * them would not reproduce the network.
 */
#include "learned_network.h"

#include "network/network_structure.h"

namespace persistence_test {
namespace {

// Every stored float differs from its neighbours: a counter stepped for each value written.
class value_counter {
public:
    // Pre-increment, so a fresh counter yields 0.25, then 0.5, then 0.75; quarter steps stay exact
    // in float while the count is small.
    float next() { return static_cast<float>(++count_) * 0.25f; }
    ai::cell_value next_pair() {
        // The sum is drawn in its own statement because the evaluation order of two next() calls
        // as constructor arguments is unspecified. On a fresh counter the pair is (0.25, 0.5).
        const float sum = next();
        return ai::cell_value(sum, next());
    }

private:
    std::int32_t count_ = 0;
};

template <int N>
void fill_lanes(ai::weights_A<N>& lanes, value_counter& values) {
    for (int i = 0; i < N; ++i) {
        lanes[i] = values.next();
    }
}

template <int N>
void fill_pairs(type_array::T_A<N, ai::cell_value>& pairs, value_counter& values) {
    for (int i = 0; i < N; ++i) {
        pairs[i] = values.next_pair();
    }
}

template <class Group>
void fill_group(Group& group, value_counter& values) {
    group.value = values.next_pair();
    group.prediction = values.next_pair();
    group.prediction_states.kind0.lead = values.next();
    group.prediction_states.kind0.state_value = values.next_pair();
    group.prediction_states.kind0.accumulated = values.next();
    group.prediction_states.kind1.lead = values.next();
    group.prediction_states.kind1.state_value = values.next_pair();
    group.prediction_states.kind1.accumulated = values.next();
}

template <class Element>
void fill_history(Element& element, value_counter& values) {
    element.history_ring.for_each_element([&](auto& item) { item.value = values.next_pair(); });
    // A cursor away from zero, so a round trip that lost it would change the element.
    element.ring_position = 7;
    element.window_sums.for_each_element([&](auto& entry) {
        // Every window entry is flagged and all its groups are filled, so each one carries
        // distinct values.
        entry.prediction_flag = 1;
        entry.for_each_group([&](auto& group) { fill_group(group, values); });
    });
}

template <class Classifier>
void fill_classifier(Classifier& classifier, typename Classifier::target_type* target, value_counter& values) {
    fill_pairs(classifier.class_values, values);
    fill_pairs(classifier.dual_values, values);
    classifier.class_count = Classifier::class_count_n;
    // The dual count is kept one below the class count.
    classifier.dual_count = Classifier::class_count_n - 1;
    fill_lanes(classifier.split_factors, values);
    // The classifier keeps a raw pointer into a window entry elsewhere in the network; a save has
    // to write it as a reference to that entry.
    classifier.target_entry = target;
}

template <class List>
void append_classifiers(List& list, std::int32_t count, typename List::value_type::target_type* target,
                        value_counter& values) {
    for (std::int32_t i = 0; i < count; ++i) {
        fill_classifier(*list.emplace_back(), target, values);
    }
}

void fill_energy_levels(ai::operant_input_energy_levels_struct& record, std::int32_t long_values, value_counter& values) {
    for (std::int32_t level_number = 0; level_number < 2; ++level_number) {
        ai::operant_input_energy_level_struct& level = *record.levels.emplace_back();
        level.key = values.next();
        level.value = values.next();
        // The first level gets the requested length and the second always 3. Input element 0 asks
        // for value_list::capacity + 5, so its first level spans two segments.
        level.resize_values(level_number == 0 ? long_values : 3);
        level.values.for_each_element([&](type_array::NT_W<float>& v) { v.value = values.next(); });
    }
    // Fixed at 3, whatever the levels hold.
    record.value_count = 3;
    record.best_energy = values.next();
    record.best_value = values.next();
    record.base_value = values.next();
}

template <class EchoLines>
void fill_echo_lines(EchoLines& echolines, value_counter& values) {
    echolines.activation_ring.for_each_element([&](auto& item) { fill_lanes(item.weights, values); });
    // The activation ring's cursor is set away from zero, like the history cursor.
    echolines.ring_position = 32;
    for (auto& line : echolines.delay_lines.elements) {
        line.for_each_element([&](auto& item) { fill_lanes(item.weights, values); });
    }
    echolines.output_line.for_each_element([&](auto& item) { fill_lanes(item.weights, values); });
    for (auto& line : echolines.assoc_lines.elements) {
        line.for_each_element([&](auto& entry) { fill_lanes(entry.weights, values); });
    }
    echolines.line_state = ai::seeded_from_output_line;
}

void fill_input_element(ai::input_element& element, value_counter& values) {
    element.operant_value = values.next_pair();
    element.input_value = values.next_pair();
    element.previous_input_value = values.next_pair();
    fill_pairs(element.classifier.class_centres, values);
    fill_echo_lines(element.echolines, values);
    element.annealed_value = values.next_pair();
    // Only input element 0 gets the long value list; the others get 2 values in their first level.
    fill_energy_levels(element.energy_levels, element.index == 0 ? long_value_list_length() : 2, values);
    element.input_difference = values.next_pair();
    element.previous_input_difference = values.next_pair();
    fill_history(element, values);
}

void fill_output_cell(ai::output_cell& cell, value_counter& values) {
    cell.value = values.next_pair();
    cell.previous_value = values.next_pair();
    cell.prediction_flag = 1;
    cell.prediction = values.next_pair();
    cell.prediction_states.kind0.lead = values.next();
    cell.prediction_states.kind1.accumulated = values.next();
    cell.output_value = values.next_pair();
    cell.previous_output_value = values.next_pair();
    cell.output_prediction = values.next_pair();
    cell.output_prediction_flag = 1;
    fill_echo_lines(cell.echolines, values);
    cell.annealed_value = values.next_pair();
    // Output cells give their first level 4 values.
    fill_energy_levels(cell.energy_levels, 4, values);
}

void fill_operant_element(ai::operant_element& element, value_counter& values) {
    element.value = values.next_pair();
    element.target = values.next_pair();
    element.previous_target = values.next_pair();
    element.difference = values.next_pair();
    element.previous_difference = values.next_pair();
    fill_history(element, values);
}

}  // namespace

// The splitter at these indices holds the long classifier list and the short input-side list.
ai::association_array_splitter& busy_splitter() { return containers::discriminant_cells->cells[0][0][0][0][1]; }

void fill_learned_network() {
    containers::resize_input_cells(3);
    containers::resize_output_cells(1);
    containers::init_operant_cell();
    value_counter values;
    containers::operant_inputs->for_each_element([&](ai::input_element& e) { fill_input_element(e, values); });
    containers::operant_outputs->for_each_element([&](ai::output_cell& c) { fill_output_cell(c, values); });
    containers::operant_cells->for_each_element([&](ai::operant_element& e) { fill_operant_element(e, values); });

    // Targets are taken only after every element is filled: window entry 2 of operant element 0
    // and entry 3 of input element 1.
    ai::operant_window_entry* operant_target = containers::operant_cells->element_at(0)->window_sums.element_at(2);
    ai::input_window_entry* input_target = containers::operant_inputs->element_at(1)->window_sums.element_at(3);
    // capacity + 3 classifiers, so this list needs a second segment.
    append_classifiers(busy_splitter().to_operants, long_classifier_list_length(), operant_target, values);
    append_classifiers(busy_splitter().to_inputs, 2, input_target, values);
    // A second splitter also points at the input target, so two lists share one target.
    append_classifiers(containers::discriminant_cells->cells[3][2][1][0][3].to_inputs, 1, input_target, values);

    // Classifiers also hang from an entry of the output cell's second association line. Their
    // targets are then reached from outside the association array.
    auto& entry = *containers::operant_outputs->element_at(0)->echolines.assoc_lines[1].element_at(2);
    append_classifiers(entry.to_operants, 2, operant_target, values);
    append_classifiers(entry.to_inputs, 1, input_target, values);
}

}  // namespace persistence_test
