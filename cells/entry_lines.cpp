/*
 * The line-level passes over output and input echo lines. Each pass sets the entries' seeding
 * source where it needs to and then dispatches every line in one mode. The learning association
 * pass also accumulates a neutral statistic for each line's unclaimed window entries. Input
 * elements only have their source set; their lines are not dispatched here.
 */
#include "cells/entry_lines.h"

#include <cstdint>

#include "cells/entry_dispatch.h"
#include "cells/entry_seeding.h"
#include "cells/next_level_statistics.h"
#include "cells/pass_mode.h"
#include "network/network_settings.h"

namespace ai {
namespace {

void dispatch_every_line(output_echo_lines& echo_lines, std::int32_t mode, bool skip_flag) {
    // Lines are walked in index order, and the index is passed as the window entry index of the
    // line.
    for (int line = 0; line < structure::echo_line_count; ++line) {
        level_mode_dispatch(echo_lines.assoc_lines[line], mode, skip_flag);
    }
}

// The neutral statistic for the unclaimed window entries of `line`, once per list of every active
// entry.
void accumulate_unclaimed_of_line(output_echo_lines::assoc_list& entries, std::int32_t line) {
    entries.for_each_element([line](auto& entry) {
        // Only active entries take part, matching the learning pass, which skips all-zero vectors.
        if (entry.weights.any_nonzero()) {
            accumulate_unclaimed_statistics(entry.to_operants, line, learning_mode);
            accumulate_unclaimed_statistics(entry.to_inputs, line, learning_mode);
        }
    });
}

}  // namespace

void propagate_lines(output_echo_lines& echo_lines) {
    set_entry_source(echo_lines, seeded_from_output_line);
    // With the skip flag clear, step mode folds entries 1 to 3 with their own vectors; with it
    // set, nothing folds.
    dispatch_every_line(echo_lines, step_mode, insightful_net__skip_operant_modes_0_1);
}

void propagate_output_element(output_cell& cell) { propagate_lines(cell.echolines); }

void propagate_input_element(input_element& element) {
    set_entry_source(element.echolines, seeded_from_output_line);
}

void echoline_lists_seed(input_echo_lines& echo_lines) { set_entry_source(echo_lines, seeded_from_delay_lines); }

void prepare_input_element_learning(input_element& element) { echoline_lists_seed(element.echolines); }

void echoline_assoc_pass(output_echo_lines& echo_lines) {
    set_entry_source(echo_lines, seeded_from_delay_lines);
    for (int line = 0; line < structure::echo_line_count; ++line) {
        auto& entries = echo_lines.assoc_lines[line];
        // Learning mode with the flag false folds every entry with its own vector.
        level_mode_dispatch(entries, learning_mode, false);
        accumulate_unclaimed_of_line(entries, line);
    }
}

void energy_lines_pass(output_echo_lines& echo_lines) {
    // Energy mode folds entry 0 alone, or every entry with entry 0's vector when the skip flag is
    // set; this pass sets no source.
    dispatch_every_line(echo_lines, energy_mode, insightful_net__skip_operant_modes_0_1);
}

}  // namespace ai
