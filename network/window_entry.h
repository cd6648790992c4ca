#pragma once
// The window entry, `pipelines::elem_with_index_pct` at (1, 10) in input elements and at (13, 10)
// in operant elements: a prediction flag, four value groups and the entry's position in its list.
// Entry k of an element holds in group 1 the sum over the last 2^k values of the element's history
// ring; groups 1, 2 and 3 are the accumulators of the learning pass, the step pass and the
// annealer's energy evaluation; group 4 carries the references to association cells.
//
// Lifecycle: the slot constructor makes an empty entry with `index` −1; `append_initialise` makes it
// a working entry (the indexed resize then writes `index`); `clean_up` gives back the reference
// list. Entries are not copyable: group 4's list would be shared by a member-wise copy.

#include <cstdint>

#include "network/network_structure.h"
#include "network/window_value_group.h"

namespace ai {

template <int Pipeline>
struct window_entry_record {
    template <int Level>
    using group = additive_cell_to_be_predicted_ct<structure::main_cell<Pipeline, Level>>;

    // 0 after the initialiser and after every step end.
    std::uint8_t prediction_flag = 0;
    struct value_groups_record {
        group<11> group1;
        group<12> group2;
        group<13> group3;
        group<assoc_cell_ptr_level> group4;
    } value_groups;
    std::int32_t index = -1;

    window_entry_record() = default;
    window_entry_record(const window_entry_record&) = delete;
    window_entry_record& operator=(const window_entry_record&) = delete;

    // Hands every group to `visit`, in group order.
    template <class Visit>
    void for_each_group(Visit&& visit) {
        visit(value_groups.group1);
        visit(value_groups.group2);
        visit(value_groups.group3);
        visit(value_groups.group4);
    }

    // Flag 0, then every group empty with its states reset, in group order.
    void append_initialise() {
        prediction_flag = 0;
        for_each_group([](auto& value_group) { value_group.clear_group(); });
    }

    // Release: the reference list goes back to the block pool.
    void clean_up() { value_groups.group4.release(); }

    // The window step-end rule: flag 0, then every group's step end in order.
    void end_step() {
        prediction_flag = 0;
        for_each_group([](auto& value_group) { value_group.end_step(); });
    }

    // History reset: every group's current value empty; predictions and states stay.
    void reset_history() {
        for_each_group([](auto& value_group) { value_group.value = cell_value(); });
    }

    // Start of an energy evaluation: group 3 starts from the step pass's prediction of group 2.
    void seed_evaluation() { value_groups.group3.prediction = value_groups.group2.prediction; }
};

}  // namespace ai

namespace pipelines {

template <>
struct elem_with_index_pct<ai::structure::cs_1_10, 1> : ai::window_entry_record<1> {};
template <>
struct elem_with_index_pct<ai::structure::cs_13_10, 1> : ai::window_entry_record<13> {};

}  // namespace pipelines

namespace ai {

using input_window_entry = pipelines::elem_with_index_pct<structure::cs_1_10, 1>;
using operant_window_entry = pipelines::elem_with_index_pct<structure::cs_13_10, 1>;

// The four window entries of an element: entry k sums the last 2^k values of its history ring.
constexpr std::int32_t window_entry_count = 4;

}  // namespace ai
