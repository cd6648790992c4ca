#pragma once
// The prediction records of a predicted level: the accumulator pair into which classifiers fold
// (`ai::prediction_state_struct_templ`) and the two state records of kind 0 and kind 1
// (`ai::l_prediction_state_struct_templ`: `lead`, `state_value`, `accumulated`). The two kinds
// differ only in `accumulated`: kind 0's is cleared by every construction, initialisation and reset
// under the accumulated-float rule (`accumulated_sums_are_cleared`), kind 1's only by construction.

#include "network/network_settings.h"
#include "values/cell_value.h"

// Empty root of the records that the network copies member by member.
struct void_class_with_copy_constructor {};

namespace ai {

// The accumulator pair: a cell value in its own class, so that the network file names it apart
// from the plain pairs. Reads and writes as the pair it is.
template <class Value>
struct prediction_state_struct_templ : void_class_with_copy_constructor, Value {
    prediction_state_struct_templ() = default;
    prediction_state_struct_templ(const Value& value) : Value(value) {}
};

template <class Value, int Kind>
struct l_prediction_state_struct_templ : void_class_with_copy_constructor {
    static_assert(Kind == 0 || Kind == 1, "a prediction state is of kind 0 or kind 1");

    float lead = 0.0f;
    Value state_value;
    // Starts at 0 in both kinds, so that a state that was never reset saves as a defined value.
    float accumulated = 0.0f;

    // `lead` := 0 and `state_value` := empty; kind 0's `accumulated` := 0 under the rule, kind 1's
    // stays.
    void reset() {
        lead = 0.0f;
        state_value = Value();
        if (Kind == 0 && accumulated_sums_are_cleared()) {
            accumulated = 0.0f;
        }
    }
};

// The two state records of a predicted level, kind 0 then kind 1.
struct prediction_states_pair {
    l_prediction_state_struct_templ<cell_value, 0> kind0;
    l_prediction_state_struct_templ<cell_value, 1> kind1;

    void reset() {
        kind0.reset();
        kind1.reset();
    }
};

// The pair with which a predicted value enters the step end: `value` when its weight is greater
// than `unset_weight`, otherwise the level's `prediction`.
inline cell_value value_or_prediction(const cell_value& value, const cell_value& prediction) {
    return value.is_set() ? value : prediction;
}

}  // namespace ai
