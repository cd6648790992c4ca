// The whole-network passes of a controller step. Each walks the containers in their fixed order and
// hands every element to its cell computation; a pass that the controller calls sets the
// floating-point environment first, on the thread that runs it.

#include "cells/association_pass.h"
#include "cells/classifier_learning_pass.h"
#include "cells/element_learning.h"
#include "cells/entry_lines.h"
#include "cells/pass_mode.h"
#include "cells/step_pass.h"
#include "network_object/network_float_environment.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::run_step() {
    // The environment is set on each call because it is per thread, and the controller's thread
    // may have changed since the last pass.
    set_network_float_environment();
    Collection::operant_inputs->for_each_element([](input_element& element) { classify_input_element(element); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { classify_output_cell(cell); });
    Collection::operant_cells->for_each_element([](operant_element& element) { push_operant_difference(element); });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::update_cells() {
    set_network_float_environment();
    // Inputs propagate through their own element computation, while outputs only run their echo
    // lines.
    Collection::operant_inputs->for_each_element([](input_element& element) { propagate_input_element(element); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { propagate_lines(cell.echolines); });
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::learn_step() {
    set_network_float_environment();
    // Both calls go through virtual slots, so an override of the visit or of the association step
    // takes its place here, ahead of the elements' and classifiers' learning.
    visit_all_cells();
    learn_associations();
    Collection::operant_inputs->for_each_element(
        [](input_element& element) { prepare_input_element_learning(element); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { learn_output_element(cell); });
    // The classifier learning comes last, over the network-wide discriminant cells, after every
    // input element has prepared its learning and every output has learned.
    operant_classifier_learning_pass(*Collection::discriminant_cells);
}

// No cell of this structure needs a visit of its own before learning.
template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::visit_all_cells() {}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::learn_associations() {
    Collection::operant_inputs->for_each_element(
        [](input_element& element) { echoline_lists_seed(element.echolines); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { echoline_assoc_pass(cell.echolines); });
    // Unlike the base version, this one finishes with the association pass over the discriminant
    // cells in learning mode.
    operant_association_pass(*Collection::discriminant_cells, learning_mode);
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::select_outputs() {
    set_network_float_environment();
    Collection::operant_outputs->for_each_element(
        [](output_cell& cell) { classify_output_with_reference(cell, cell.value); });
    Collection::operant_inputs->for_each_element(
        [](input_element& element) { classify_with_reference(element, element.input_value); });
}

// Being static, this works on the class-wide discriminant cells without an object; the qualified
// call reaches the free function of the same name instead of recursing.
template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::operant_association_dispatch(std::int32_t mode, bool newest_only) {
    ai::operant_association_dispatch(*Collection::discriminant_cells, mode, newest_only);
}

// Explicit instantiations for the one network type: the definitions live only in this file, so
// other files link against these.
template void operant_network::run_step();
template void operant_network::update_cells();
template void operant_network::learn_step();
template void operant_network::visit_all_cells();
template void operant_network::learn_associations();
template void operant_network::select_outputs();
template void operant_network::operant_association_dispatch(std::int32_t, bool);

}  // namespace ai
