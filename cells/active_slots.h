#pragma once
// The active slots of a weight vector: what the association passes share among the classifiers
// that one block or activation vector reaches.

#include "network/weights.h"

namespace ai {

// The slots of a weight vector that a classifier fold or update visits, in slot order, with their
// weights: those whose weight is above 0 (0, negative and NaN weights skip their slot). Found once
// per vector and shared by every classifier of the lists that take it.
template <int N>
class active_slots {
public:
    // Every slot is written at the next free place and kept only when its weight counts, which
    // spares the branch that the mixed weights of a block would mispredict.
    explicit active_slots(const weights_A<N>& weights) {
        for (int slot = 0; slot < N; ++slot) {
            slots_[count_] = slot;
            weights_[count_] = weights[slot];
            count_ += weights[slot] > 0.0f ? 1 : 0;
        }
    }

    int count() const { return count_; }
    int slot(int i) const { return slots_[i]; }
    float weight(int i) const { return weights_[i]; }

private:
    int count_ = 0;
    int slots_[N];
    float weights_[N];
};

}  // namespace ai
