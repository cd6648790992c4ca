#pragma once
// `ai::weights_A`: an aligned vector of N floats (N = 4, 8 or 32), the activation vectors of the
// echo lines and the split factors of the classifiers. It begins on a 16-byte boundary so that
// the vector operations load and store four lanes at a time, in cells and in list segments alike.

#include "values/aligned_array.h"

namespace ai {

template <int N>
using weights_A = sse_vector::aligned_array<N, float, 16>;

// Every lane := 0.
template <int N>
void zero_lanes(weights_A<N>& vector) {
    vector.broadcast(0.0f);
}

}  // namespace ai
