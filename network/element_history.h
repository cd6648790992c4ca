#pragma once
// The value history that input elements and operant elements share: `window_sums`, four window
// entries whose group 1 sums the last 1, 2, 4 and 8 values, and `history_ring`, 33 pairs used as a
// ring with the newest at `ring_position` (−1 while nothing has been pushed). `Element` supplies
// the three fields; these rules keep them the same in both elements.

#include <cstdint>

#include "memory/segmented_linked_list_customsize.h"
#include "network/echo_lines.h"
#include "network/network_structure.h"
#include "network/window_entry.h"

namespace ai {

// Pairs in a history ring: one per step over the longest window and the step before it.
constexpr std::int32_t history_ring_length = 33;

// The window entries of pipeline 1 or 13 ((x, 9), entries at (x, 10)).
template <int Pipeline>
using window_entry_list = linked_list::segmented_linked_list_customsize<
    pipelines::elem_with_index_pct<structure::main_cell<Pipeline, 10>, 1>>;

// The history ring of pipeline 1 or 13 ((x, 7), pairs at (x, 8)).
template <int Pipeline>
using history_ring_list = linked_list::segmented_linked_list_customsize<
    general_echoline_innercell<structure::main_cell<Pipeline, 8>, 1>>;

template <class Element>
struct element_history_rules {
    // The history's part of the append initialiser: an empty ring, not yet pushed, then four
    // window entries numbered 0 to 3 and 33 empty pairs. Whatever the lists still held is given
    // back first.
    void initialise_history() {
        Element& element = self();
        element.history_ring.clear();
        element.ring_position = -1;
        element.window_sums.destroy_elements();
        element.window_sums.resize_indexed(window_entry_count, true, true);
        element.history_ring.set_size(history_ring_length);
    }

    // Release: the ring emptied, then every window entry with its reference list; every segment
    // given back.
    void release_history() {
        Element& element = self();
        element.history_ring.clear();
        element.window_sums.destroy_elements();
    }

    // Step end: the window step-end rule on every entry.
    void end_step_windows() {
        self().window_sums.for_each_element([](auto& entry) { entry.end_step(); });
    }

    // History reset of the value history: every ring pair empty and nothing pushed; every entry's
    // current values empty.
    void reset_value_history() {
        Element& element = self();
        element.history_ring.reset_all_elements();
        element.ring_position = -1;
        element.window_sums.for_each_element([](auto& entry) { entry.reset_history(); });
    }

    // Start of an energy evaluation: every entry's group 3 starts from group 2's prediction.
    void seed_evaluation() {
        self().window_sums.for_each_element([](auto& entry) { entry.seed_evaluation(); });
    }

private:
    Element& self() { return static_cast<Element&>(*this); }
};

}  // namespace ai
