#pragma once
// The entries of the server object's three history rings: the step's eight inputs, the recorded
// action, and the target value.

#include <array>
#include <cstdint>

#include "controller/history_ring.h"

// The step's input vector: the running value, the two input switches, then zeros.
constexpr int stepInputCount = 8;
using stepInputs = std::array<float, stepInputCount>;

struct actionPair {
  std::int32_t action;
  float weight;
};
// {action, 1.0}, then three {1, 0.0} pairs.
using actionHistoryEntry = std::array<actionPair, 4>;
// {targetValue, 0, 0, 0}.
using valueHistoryEntry = std::array<float, 4>;

constexpr actionPair unusedActionPair{1, 0.0f};
constexpr actionHistoryEntry initialActionEntry{unusedActionPair, unusedActionPair, unusedActionPair,
                                                unusedActionPair};

// The action entry that records `action`.
inline actionHistoryEntry actionEntryOf(std::int32_t action) {
  return {actionPair{action, 1.0f}, unusedActionPair, unusedActionPair, unusedActionPair};
}
