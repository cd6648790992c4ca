#pragma once
// The active slots of a weight vector: what the association passes share among the classifiers
// that one block or activation vector reaches.

#include <xmmintrin.h>

#include <cstdint>

#include "network/weights.h"

namespace ai {

// The slots of a weight vector that a classifier fold or update visits, in slot order, with their
// weights: those whose weight is above 0 (0, negative and NaN weights skip their slot). Found once
// per vector and shared by every classifier of the lists that take it.
template <int N>
class active_slots {
public:
    explicit active_slots(const weights_A<N>& weights) {
        for (std::uint32_t remaining = positive_lanes(weights); remaining != 0; remaining &= remaining - 1) {
            const int slot = __builtin_ctz(remaining);
            slots_[count_] = slot;
            weights_[count_] = weights[slot];
            ++count_;
        }
    }

    int count() const { return count_; }
    int slot(int i) const { return slots_[i]; }
    float weight(int i) const { return weights_[i]; }

private:
    static_assert(N % sse_vector::lanes_per_group == 0 && N <= 32, "whole lane groups, one bit per slot");

    // Bit j set when lane j is above 0, compared as the scalar test compares it (NaN and -0.0 are
    // not above 0), four lanes at a time.
    static std::uint32_t positive_lanes(const weights_A<N>& weights) {
        std::uint32_t positive = 0;
        for (int group = 0; group < N / sse_vector::lanes_per_group; ++group) {
            const __m128 lanes = _mm_load_ps(weights.elements + group * sse_vector::lanes_per_group);
            const auto group_bits = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_cmpgt_ps(lanes, _mm_setzero_ps())));
            positive |= group_bits << (group * sse_vector::lanes_per_group);
        }
        return positive;
    }

    int count_ = 0;
    int slots_[N];
    float weights_[N];
};

}  // namespace ai
