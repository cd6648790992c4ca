#pragma once
// The four value groups of a window entry (`ai::additive_cell_to_be_predicted_ct` at levels 11 to
// 14 of pipelines 1 and 13): a current `value`, the accumulator `prediction` into which classifiers
// fold, and the two prediction states. The group at level 14 also holds `assoc_cell_ptrs` between
// `value` and `prediction`. Every group starts empty: both pairs {0, unset_weight}, both leads 0.

#include "network/assoc_cell_ptr_list.h"
#include "network/prediction_state.h"
#include "values/cell_value.h"

namespace ai {

// The level that carries the references to association cells.
constexpr int assoc_cell_ptr_level = 14;

// The rules every group shares; `Group` supplies `value`, `prediction` and `prediction_states`.
template <class Group>
struct value_group_rules {
    // The group's initialisation when its entry is appended: empty pairs and reset states.
    void clear_group() {
        Group& group = self();
        group.value = cell_value();
        group.prediction = cell_value();
        group.prediction_states.reset();
    }

    // End of a step: an unset `value` takes the `prediction`, which is then emptied; the states
    // are reset.
    void end_step() {
        Group& group = self();
        group.value = value_or_prediction(group.value, group.prediction);
        group.prediction = cell_value();
        group.prediction_states.reset();
    }

private:
    Group& self() { return static_cast<Group&>(*this); }
};

template <class Coordinate, bool HoldsAssocCellPtrs = Coordinate::level == assoc_cell_ptr_level>
struct additive_cell_to_be_predicted_ct;

template <class Coordinate>
struct additive_cell_to_be_predicted_ct<Coordinate, false>
    : value_group_rules<additive_cell_to_be_predicted_ct<Coordinate, false>> {
    cell_value value;
    prediction_state_struct_templ<cell_value> prediction;
    prediction_states_pair prediction_states;
};

template <class Coordinate>
struct additive_cell_to_be_predicted_ct<Coordinate, true>
    : value_group_rules<additive_cell_to_be_predicted_ct<Coordinate, true>> {
    cell_value value;
    ptr_to_oper_assoc_cell_a<Coordinate::pipeline> assoc_cell_ptrs;
    prediction_state_struct_templ<cell_value> prediction;
    prediction_states_pair prediction_states;

    additive_cell_to_be_predicted_ct() = default;
    // The list header is shared by a member-wise copy; nothing copies a group.
    additive_cell_to_be_predicted_ct(const additive_cell_to_be_predicted_ct&) = delete;
    additive_cell_to_be_predicted_ct& operator=(const additive_cell_to_be_predicted_ct&) = delete;

    // As every group, and the reference list made empty with no container. Emptying (rather than
    // re-initialising the header) gives back whatever a slot popped without clean-up still held.
    void clear_group() {
        release();
        assoc_cell_ptrs.set_container(nullptr);
        value_group_rules<additive_cell_to_be_predicted_ct>::clear_group();
    }

    // Gives the reference list's segments back to the block pool.
    void release() { assoc_cell_ptrs.destroy_elements(); }
};

}  // namespace ai
