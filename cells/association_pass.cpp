/*
 * Folds the classifiers of an association array. Each walk hands every output/input vector pair,
 * with its splitter, to fold_splitter, which combines the two vectors into one weight block, finds
 * its positive slots once and folds both classifier lists over them. The dispatch picks the walk
 * by mode, using the newest-only variants for the step and energy modes when asked. The
 * association pass walks as the learning walk does and also accumulates the unclaimed statistics
 * of both lists for each line.
 */
#include "cells/association_pass.h"

#include "cells/association_walk.h"
#include "cells/classifier_fold.h"
#include "cells/combine_weight_vectors.h"
#include "cells/next_level_statistics.h"
#include "cells/pass_mode.h"
#include "network/network_settings.h"

namespace ai {

namespace {

// The weight block of the pair, folded by every classifier of both lists. A splitter without
// classifiers needs no block.
template <class OutputVector, class InputVector>
void fold_splitter(association_array_splitter& splitter, std::int32_t mode, const OutputVector& output_vector,
                   const InputVector& input_vector) {
    if (splitter.to_operants.is_empty() && splitter.to_inputs.is_empty()) {
        return;
    }
    association_weight_block block;
    association_weight_combination::combine(output_vector, input_vector, block);
    const active_slots<association_weight_block::size()> active(block);
    fold_classifier_lists(splitter.to_operants, splitter.to_inputs, mode, active);
}

void fold_walk(association_array& array, const association_walk_variant& variant, std::int32_t mode) {
    walk_associations(array, variant,
                      [mode](const auto& output_vector, const auto& input_vector, association_array_splitter& splitter,
                             std::int32_t) { fold_splitter(splitter, mode, output_vector, input_vector); });
}

}  // namespace

void operant_association_dispatch(association_array& array, std::int32_t mode, bool newest_only) {
    switch (mode) {
        case step_mode:
        case routed_step_mode:
            // With the skip setting on, the step and routed step modes fold nothing.
            if (!insightful_net__skip_operant_modes_0_1) {
                fold_walk(array, newest_only ? newest_step_walk : step_walk, mode);
            }
            break;
        case learning_mode:
            fold_walk(array, learning_walk, mode);
            break;
        case energy_mode:
            fold_walk(array, newest_only ? newest_energy_walk : energy_walk, mode);
            break;
        // Any other mode folds nothing.
        default:
            break;
    }
}

void operant_association_pass(association_array& array, std::int32_t mode) {
    walk_associations(array, learning_walk,
                      [mode](const auto& output_vector, const auto& input_vector, association_array_splitter& splitter,
                             std::int32_t line) {
                          fold_splitter(splitter, mode, output_vector, input_vector);
                          // Statistics are accumulated for every splitter the walk reaches, even
                          // one whose fold returned early because both lists were empty.
                          accumulate_unclaimed_statistics(splitter.to_operants, line, mode);
                          accumulate_unclaimed_statistics(splitter.to_inputs, line, mode);
                      });
}

}  // namespace ai
