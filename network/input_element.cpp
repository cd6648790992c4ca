/*
 * Turns a slot-constructed input element into a working one: every value pair set to an empty
 * cell_value and each owned structure initialised; `index` is not touched.
 */
#include "network/input_element.h"

namespace ai {

void input_element_record::append_initialise() {
    operant_value = cell_value();
    input_value = cell_value();
    previous_input_value = cell_value();
    classifier.append_initialise();
    echolines.initialise();
    annealed_value = cell_value();
    energy_levels.initialise();
    input_difference = cell_value();
    previous_input_difference = cell_value();
    initialise_history();
}

}  // namespace ai
