/*
 * Builds and tears down the base network. Construction claims the single network place, then sets
 * the thread's floating-point environment, seeds the generator from the time and makes the
 * class-wide containers. Destruction releases the containers and then the place. A failure during
 * construction frees whatever was made and gives the place back before rethrowing, so a failed
 * construction leaves no claim behind. The default visit, association step and file name also live
 * here.
 */
#include "network_object/quorin_1_net_ct.h"

#include <sstream>

#include "cells/entry_lines.h"
#include "network_object/network_float_environment.h"
#include "network_object/single_network_rule.h"
#include "platform/random15.h"
#include "values/numeric_helpers.h"

namespace ai {

template <class Collection>
quorin_1_net_ct<Collection>::quorin_1_net_ct() {
    // The claim stays outside the try: when it fails, the place belongs to another object, so the
    // handler must not release it.
    claim_network_place();
    Collection::structure_name = insightful_net_structure7___insightful_operant_7;
    try {
        // Containers left without an owner are released rather than forgotten.
        static_cell_containers::destroy_containers();
        set_network_float_environment();
        platform::seed_random15(static_cast<unsigned>(time_now()));
        static_cell_containers::create_containers();
    } catch (...) {
        static_cell_containers::destroy_containers();
        release_network_place();
        throw;
    }
}

template <class Collection>
quorin_1_net_ct<Collection>::~quorin_1_net_ct() {
    static_cell_containers::destroy_containers();
    release_network_place();
}

template <class Collection>
void quorin_1_net_ct<Collection>::set_float_environment() {
    set_network_float_environment();
}

// No cell of this structure needs a visit of its own before learning.
template <class Collection>
void quorin_1_net_ct<Collection>::visit_all_cells() {}

template <class Collection>
void quorin_1_net_ct<Collection>::learn_associations() {
    Collection::operant_inputs->for_each_element([](input_element& element) { echoline_lists_seed(element.echolines); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { echoline_assoc_pass(cell.echolines); });
}

template <class Collection>
std::string quorin_1_net_ct<Collection>::get_file_name() const {
    std::ostringstream name;
    name << "net_" << network_file_name_digit << Collection::structure_name << ".dat";
    return name.str();
}

template class quorin_1_net_ct<PC>;

}  // namespace ai
