// The single-value accessors of the network object: the operant element's value and target, the
// input and output values, and the energy-level records.

#include <cmath>

#include "network_object/element_lookup.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {
namespace {

// The energy measure under which the annealer writes the operant-side input values.
constexpr int operant_value_energy_measure = 1;

// The mean of a pair when its holder exists, 0 otherwise.
template <class Element, class Read>
float mean_or_zero(Element* element, Read read) {
    // Reading through a callback keeps each getter to one lookup. A missing element gives 0, so an
    // out-of-range index reads the same as a zero mean.
    return element == nullptr ? 0.0f : read(*element).mean();
}

// Both operant setters call this, so after either one, difference equals target minus value.
void recompute_difference(operant_element& element) {
    element.difference = cell_value::subtract(element.target, element.value);
}

}  // namespace

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::set_operant_value(const cell_value& pair) {
    // Only element 0 is written; when the operant list is empty, nothing changes.
    operant_element* element = element_or_null(*Collection::operant_cells, 0);
    if (element != nullptr) {
        element->value = pair;
        recompute_difference(*element);
    }
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::set_operant_target(const cell_value& target,
                                                                       const cell_value& sample) {
    operant_element* element = element_or_null(*Collection::operant_cells, 0);
    if (element == nullptr) {
        return;
    }
    // A sample of weight 0 or below is not added, so it leaves the accumulated previous target as
    // it was; the target itself is replaced either way.
    if (sample.weight > 0.0f) {
        element->previous_target = cell_value::add(element->previous_target, sample);
    }
    element->target = target;
    recompute_difference(*element);
}

template <class Collection>
float operant_quorin1_with_echolines_ct<Collection>::operant_difference_sum() {
    float sum = 0.0f;
    // Absolute values are summed, so differences of opposite sign do not cancel: means +0.5 and
    // -0.5 give 1.0.
    Collection::operant_cells->for_each_element(
        [&sum](operant_element& element) { sum += std::fabs(element.difference.mean()); });
    return sum;
}

template <class Collection>
float operant_quorin1_with_echolines_ct<Collection>::get_input_value(std::int32_t i) {
    return mean_or_zero(element_or_null(*Collection::operant_inputs, i),
                        [](input_element& element) { return element.input_value; });
}

template <class Collection>
float operant_quorin1_with_echolines_ct<Collection>::get_previous_input_value(std::int32_t i) {
    return mean_or_zero(element_or_null(*Collection::operant_inputs, i),
                        [](input_element& element) { return element.previous_input_value; });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::set_annealed_input(std::int32_t i, float v,
                                                                       bool to_operant_value) {
    // The lookup serves both branches, so an out-of-range index also skips the operant-side write.
    input_element* element = element_or_null(*Collection::operant_inputs, i);
    if (element == nullptr) {
        return;
    }
    if (to_operant_value) {
        // This goes through the static setter, which writes only under energy measure 1; under any
        // other measure the call changes nothing.
        set_annealed_operant_value(Collection::pair_of(v), *element);
    } else {
        element->annealed_value = Collection::pair_of(v);
    }
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::set_annealed_operant_value(const cell_value& pair,
                                                                               input_element& element) {
    // The measure is read on each call, so a change to it takes effect on the next write.
    if (insightful_net__energy_measure != operant_value_energy_measure) {
        return;
    }
    element.operant_value = pair;
    // This difference is input minus operant value, the reverse order of the operant element's
    // target minus value.
    element.input_difference = cell_value::subtract(element.input_value, element.operant_value);
}

template <class Collection>
float operant_quorin1_with_echolines_ct<Collection>::get_output_value(std::int32_t i) {
    // This getter and get_output_pair share output_pair_of, so the float is the mean of the pair
    // that get_output_pair returns.
    return mean_or_zero(element_or_null(*Collection::operant_outputs, i),
                        [](output_cell& cell) { return Collection::output_pair_of(cell); });
}

template <class Collection>
cell_value operant_quorin1_with_echolines_ct<Collection>::get_output_pair(std::int32_t i) {
    const output_cell* cell = element_or_null(*Collection::operant_outputs, i);
    // An out-of-range index yields a default-constructed pair rather than null.
    return cell == nullptr ? cell_value() : Collection::output_pair_of(*cell);
}

template <class Collection>
float operant_quorin1_with_echolines_ct<Collection>::get_previous_output_value(std::int32_t i) {
    return mean_or_zero(element_or_null(*Collection::operant_outputs, i),
                        [](output_cell& cell) { return cell.previous_output_value; });
}

template <class Collection>
cell_value operant_quorin1_with_echolines_ct<Collection>::get_output_difference(std::int32_t i) {
    const output_cell* cell = element_or_null(*Collection::operant_outputs, i);
    if (cell == nullptr) {
        // A missing cell returns the default pair, not a difference taken against it.
        return cell_value();
    }
    return cell_value::subtract(cell_value::add_fields(cell->output_prediction, cell->prediction),
                                cell->previous_value);
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::set_output_value(std::int32_t i, float v) {
    output_cell* cell = element_or_null(*Collection::operant_outputs, i);
    if (cell != nullptr) {
        // value is written first and copied into the other two, so all three hold the same pair.
        cell->value = Collection::pair_of(v);
        cell->output_prediction = cell->value;
        cell->annealed_value = cell->value;
    }
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::set_output_input_value(std::int32_t i, float v) {
    output_cell* cell = element_or_null(*Collection::operant_outputs, i);
    if (cell != nullptr) {
        // value is left as it is; only the prediction and the annealer's slot take v.
        cell->output_prediction = Collection::pair_of(v);
        cell->annealed_value = cell->output_prediction;
    }
}

template <class Collection>
operant_input_energy_levels_struct* operant_quorin1_with_echolines_ct<Collection>::get_input_energy_levels(
    std::int32_t i) {
    input_element* element = element_or_null(*Collection::operant_inputs, i);
    // Null for an index outside the list, so callers must check before use.
    return element == nullptr ? nullptr : &element->energy_levels;
}

template <class Collection>
operant_input_energy_levels_struct* operant_quorin1_with_echolines_ct<Collection>::get_output_energy_levels(
    std::int32_t i) {
    output_cell* cell = element_or_null(*Collection::operant_outputs, i);
    return cell == nullptr ? nullptr : &cell->energy_levels;
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::collect_energy_values(operant_input_energy_level_struct& level) {
    // Each call appends a new entry through what emplace_back returns and sets only its value
    // field.
    auto append = [&level](float v) { level.values.emplace_back()->value = v; };
    // Operant differences are appended first, then the inputs' base values, and nothing is cleared
    // beforehand: with one operant element and three inputs, the appended entries are the
    // difference followed by three base values.
    Collection::operant_cells->for_each_element(
        [&](operant_element& element) { append(std::fabs(element.difference.mean())); });
    Collection::operant_inputs->for_each_element(
        [&](input_element& element) { append(element.energy_levels.base_value); });
}

// Explicit instantiations for the program's network type; without them, the definitions here would
// not be emitted for other files to call.
template void operant_network::set_operant_value(const cell_value&);
template void operant_network::set_operant_target(const cell_value&, const cell_value&);
template float operant_network::operant_difference_sum();
template float operant_network::get_input_value(std::int32_t);
template float operant_network::get_previous_input_value(std::int32_t);
template void operant_network::set_annealed_input(std::int32_t, float, bool);
template void operant_network::set_annealed_operant_value(const cell_value&, input_element&);
template float operant_network::get_output_value(std::int32_t);
template cell_value operant_network::get_output_pair(std::int32_t);
template float operant_network::get_previous_output_value(std::int32_t);
template cell_value operant_network::get_output_difference(std::int32_t);
template void operant_network::set_output_value(std::int32_t, float);
template void operant_network::set_output_input_value(std::int32_t, float);
template operant_input_energy_levels_struct* operant_network::get_input_energy_levels(std::int32_t);
template operant_input_energy_levels_struct* operant_network::get_output_energy_levels(std::int32_t);
template void operant_network::collect_energy_values(operant_input_energy_level_struct&);

}  // namespace ai
