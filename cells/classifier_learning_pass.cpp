/*
 * Runs classifier learning for every association pair that the learning walk yields. Each pair's
 * output and input vectors are combined into one weight block. The addressed splitter's
 * operant-side list and then its input-side list learn with that block on the pair's line.
 */
#include "cells/classifier_learning_pass.h"

#include <cstdint>

#include "cells/association_walk.h"
#include "cells/classifier_list_learning.h"
#include "cells/combine_weight_vectors.h"

namespace ai {

void operant_classifier_learning_pass(association_array& array) {
    walk_associations(array, learning_walk, [](const auto& output_vector, const auto& input_vector,
                                               association_array_splitter& splitter, std::int32_t line) {
        association_weight_block block;
        // Slot InputWidth * k + j of the block is input lane j scaled by output lane k.
        association_weight_combination::combine(output_vector, input_vector, block);
        learn_operant_classifiers(splitter.to_operants, block, line);
        learn_input_classifiers(splitter.to_inputs, block, line);
    });
}

}  // namespace ai
