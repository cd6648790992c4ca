/*
 * The energy step of one output cell. Its reference value activates the classes in range, the
 * class vector is broadcast into its echo lines, and the lines then dispatch in energy mode. The
 * broadcast must come before the dispatch, because the energy dispatch folds with entry 0's
 * vector.
 */
#include "cells/energy_element_pass.h"

#include "cells/activation_history.h"
#include "cells/class_selection.h"
#include "cells/entry_lines.h"
#include "network/network_settings.h"
#include "network/network_structure.h"

namespace ai {

void energy_element_pass(output_cell& cell) {
    auto& class_vector = cell.classifier.class_activations;
    activate_classes_in_range(cell.reference_value(), cell.classifier, structure::output_class_count, class_vector,
                              insightful_net__activate_all_output_classes_above_abs_val);
    broadcast_to_lines(cell.echolines, class_vector);
    energy_lines_pass(cell.echolines);
}

}  // namespace ai
