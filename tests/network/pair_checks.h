#pragma once
// Test support: cell-value pairs compared by their two numbers, so that a check names the pair it
// expects, and the empty pair {0, unset_weight} that constructions and resets leave.

#include "values/cell_value.h"

inline const ai::cell_value empty_pair;

inline bool same_pair(const ai::cell_value& a, const ai::cell_value& b) {
    return a.sum == b.sum && a.weight == b.weight;
}

inline bool is_empty_pair(const ai::cell_value& pair) { return same_pair(pair, empty_pair); }
