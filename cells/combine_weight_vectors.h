#pragma once
// The weight block of one association: an output cell's class vector (OutputWidth lanes) with an
// input element's (InputWidth lanes). Block k of the result is the input vector scaled by output
// lane k, so slot InputWidth * k + j belongs to output class k and input class j.

#include "network/network_structure.h"
#include "network/weights.h"

namespace ai {

template <int OutputWidth, int InputWidth>
struct combine_weight_vectors {
    static void combine(const weights_A<OutputWidth>& output, const weights_A<InputWidth>& input,
                        weights_A<OutputWidth * InputWidth>& block) {
        for (int k = 0; k < OutputWidth; ++k) {
            block.template block<InputWidth>(k).scale(input, output[k]);
        }
    }
};

// The association array's combination: 4 output classes with 8 input classes.
using association_weight_combination =
    combine_weight_vectors<structure::output_class_count, structure::input_class_count>;
using association_weight_block = weights_A<structure::association_array_class_count>;

}  // namespace ai
