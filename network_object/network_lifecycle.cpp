// The network object's own forms of the file name and the history reset.

#include "network_object/network_lock_hold.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {

// Reuses the base's naming with its own prefix, so this network and the plain echo-line network
// ("net_c_") with equal parameters write different files.
template <class Collection>
std::string operant_quorin1_with_echolines_ct<Collection>::get_file_name() const {
    return this->parameterised_file_name("net_o_");
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::reset_cell_histories() {
    // One hold covers all three walks, so no other lock holder sees a half-reset network.
    network_lock_hold hold;
    Collection::operant_inputs->for_each_element([](input_element& element) { element.reset_history(); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { cell.reset_history(); });
    Collection::operant_cells->for_each_element([](operant_element& element) { element.reset_history(); });
}

template std::string operant_network::get_file_name() const;
template void operant_network::reset_cell_histories();

}  // namespace ai
