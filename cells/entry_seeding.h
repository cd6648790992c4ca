#pragma once
// The seeding of an echo-line object's association entries. Entry k of association line i holds an
// activation vector copied either from item k of delay line i (for learning: the averages delayed by
// 2^(i+1) - 1 steps) or from item k of the output line (for propagation and energy: the current vector
// and the recent averages). `line_state` records the source of the last seeding, so that asking
// again for the same source copies nothing; between two seedings only entry 0 follows the current
// vector (the broadcast of the output selection).

#include <algorithm>
#include <cstdint>

#include "network/echo_lines.h"
#include "network/network_structure.h"

namespace ai {

// Entry k's vector := item k of `source`, for every k that both lists hold.
template <class EntryLine, class SourceLine>
void seed_entries(EntryLine& entries, SourceLine& source) {
    const std::int32_t seeded = std::min(entries.size(), source.size());
    for (std::int32_t k = 0; k < seeded; ++k) {
        entries.element_at(k)->weights.copy(source.element_at(k)->weights);
    }
}

// When `source` differs from the recorded one: seeds every association line from its delay line
// (source 1) or from the output line (source 2), seeds nothing for any other source, and records it.
template <class EchoLines>
void set_entry_source(EchoLines& echo_lines, std::int32_t source) {
    if (source == echo_lines.line_state) {
        return;
    }
    for (int line = 0; line < structure::echo_line_count; ++line) {
        if (source == seeded_from_delay_lines) {
            seed_entries(echo_lines.assoc_lines[line], echo_lines.delay_lines[line]);
        } else if (source == seeded_from_output_line) {
            seed_entries(echo_lines.assoc_lines[line], echo_lines.output_line);
        }
    }
    echo_lines.line_state = source;
}

}  // namespace ai
