/*
 * Adapts the operant network to the annealer's interface. Most calls forward to the network
 * object. Input element 0 serves as the probe. network_energy runs one full energy evaluation over
 * the static cell containers, then asks the energy sums for the total.
 */
#include "network_object/annealed_network.h"

#include "cells/activation_history.h"
#include "cells/class_selection.h"
#include "cells/energy_element_pass.h"
#include "cells/energy_request.h"
#include "cells/energy_sums.h"
#include "cells/pass_mode.h"
#include "network/network_settings.h"

namespace ai {
namespace {

// The input element whose annealed value the probe sets.
constexpr std::int32_t probe_input_element = 0;

// Each operant and input element starts its energy sums from the step pass's sums. An earlier
// evaluation's sums therefore do not carry into this one.
void seed_energy_sums() {
    static_cell_containers::operant_cells->for_each_element([](operant_element& element) { element.seed_evaluation(); });
    static_cell_containers::operant_inputs->for_each_element([](input_element& element) { element.seed_evaluation(); });
}

// The input element's class vector for its reference value, broadcast into its lines.
void classify_for_energy(input_element& element) {
    auto& classifier = element.classifier;
    // Winner-in-range selection writes over the classifier's class activations from the step pass.
    // Classes above the configured absolute value may all be activated.
    select_output_classes(classifier, nearest_class_scores{}, structure::input_class_count,
                          element.reference_value(), classifier.class_activations,
                          selection_type::winner_in_range, insightful_net__activate_all_input_classes_above_abs_val);
    broadcast_to_lines(element.echolines, classifier.class_activations);
}

}  // namespace

std::int32_t annealed_network::output_count() { return network_.output_count(); }

void annealed_network::set_output_input_value(std::int32_t k, float v) { network_.set_output_input_value(k, v); }

float annealed_network::get_previous_output_value(std::int32_t k) { return network_.get_previous_output_value(k); }

operant_input_energy_levels_struct& annealed_network::output_energy_levels(std::int32_t k) {
    return *network_.get_output_energy_levels(k);
}

void annealed_network::set_probe_input(float v) { network_.set_annealed_input(probe_input_element, v, false); }

void annealed_network::end_probe_input() {
    // Restores the probe to the element's own input value once the candidates have been tried.
    network_.set_annealed_input(probe_input_element, network_.get_input_value(probe_input_element), false);
}

float annealed_network::network_energy(bool newest_only, energy_trace_record* trace) {
    // The order matters: the sums must be seeded and the inputs classed before the association
    // walk folds into them.
    seed_energy_sums();
    static_cell_containers::operant_inputs->for_each_element(classify_for_energy);
    static_cell_containers::operant_outputs->for_each_element([](output_cell& cell) { energy_element_pass(cell); });
    operant_network::operant_association_dispatch(energy_mode, newest_only);
    // The count restarts before summing, so the trace holds only this evaluation's entries.
    if (trace != nullptr) {
        trace->count = 0;
    }
    energy_request request;
    request.newest_only = newest_only;
    request.trace = trace;
    return energy_sum_operant_cells(request) + energy_sum_operant_inputs(request);
}

void annealed_network::select_outputs() { network_.select_outputs(); }

}  // namespace ai
