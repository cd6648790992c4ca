// The end of a step: every cell's current values move to their previous slots and are emptied,
// an unset value first taking its prediction; the window entries end their step by the same rule.

#include "network_object/network_float_environment.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"

namespace ai {

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::finish_step() {
    set_network_float_environment();
    Collection::operant_inputs->for_each_element([](input_element& element) { element.end_step(); });
    Collection::operant_outputs->for_each_element([](output_cell& cell) { cell.end_step(); });
    Collection::operant_cells->for_each_element([](operant_element& element) { element.end_step(); });
}

template void operant_network::finish_step();

}  // namespace ai
