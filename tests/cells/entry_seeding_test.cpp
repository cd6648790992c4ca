#include "cells/entry_seeding.h"

#include <gtest/gtest.h>

#include "tests/cells/element_fixtures.h"

namespace {

// Every vector of the delay lines and the output line gets lanes that name it: line i item k holds
// 10 * i + k + 1 in every lane, output line item k holds 100 + k.
template <class EchoLines>
void name_the_source_items(EchoLines& echo_lines) {
    // Delay line values start at 1, so no labelled item can be confused with a cleared entry,
    // which holds 0.
    for (int line = 0; line < ai::structure::echo_line_count; ++line) {
        for (int k = 0; k < ai::echo_line_items; ++k) {
            echo_lines.delay_lines[line].element_at(k)->weights.broadcast(10.0f * line + k + 1);
        }
    }
    for (int k = 0; k < ai::echo_line_items; ++k) {
        echo_lines.output_line.element_at(k)->weights.broadcast(100.0f + k);
    }
}

// The three outcomes that source_of_entries can tell apart after one call.
enum class seeded_from { nothing, delay_lines, output_line };

template <class EchoLines>
seeded_from source_of_entries(EchoLines& echo_lines) {
    const float lane = echo_lines.assoc_lines[1].element_at(2)->weights[0];
    if (lane == 0.0f) {
        return seeded_from::nothing;
    }
    return lane == 13.0f ? seeded_from::delay_lines : seeded_from::output_line;
}

template <class EchoLines>
void clear_entries(EchoLines& echo_lines) {
    for (int line = 0; line < ai::structure::echo_line_count; ++line) {
        echo_lines.assoc_lines[line].for_each_element([](auto& entry) { entry.weights.broadcast(0.0f); });
    }
}

struct source_case {
    const char* name;
    std::int32_t recorded;
    std::int32_t asked;
    seeded_from seeding;
};

const source_case source_cases[] = {
    {"fresh object, delay lines", ai::seeded_never, ai::seeded_from_delay_lines, seeded_from::delay_lines},
    {"fresh object, output line", ai::seeded_never, ai::seeded_from_output_line, seeded_from::output_line},
    {"from output line to delay lines", ai::seeded_from_output_line, ai::seeded_from_delay_lines,
     seeded_from::delay_lines},
    {"from delay lines to output line", ai::seeded_from_delay_lines, ai::seeded_from_output_line,
     seeded_from::output_line},
    {"same source again", ai::seeded_from_output_line, ai::seeded_from_output_line, seeded_from::nothing},
    {"unknown source", ai::seeded_from_output_line, 3, seeded_from::nothing},
};

template <class Element>
void check_source_table(Element& element) {
    for (const source_case& c : source_cases) {
        auto& echo_lines = element.echolines;
        name_the_source_items(echo_lines);
        clear_entries(echo_lines);
        // The recorded state is written directly, so each case starts from its own state rather
        // than from the previous call's.
        echo_lines.line_state = c.recorded;
        ai::set_entry_source(echo_lines, c.asked);
        EXPECT_EQ(source_of_entries(echo_lines), c.seeding) << c.name;
        // line_state takes the requested value in every case, including when no copy happens.
        EXPECT_EQ(echo_lines.line_state, c.asked) << c.name;
    }
}

TEST(set_entry_source, seeds_only_when_the_source_changes_on_both_widths) {
    working<ai::output_cell> output;
    check_source_table(output.element);
    working<ai::input_element> input;
    check_source_table(input.element);
}

TEST(set_entry_source, seeds_entry_k_of_line_i_from_item_k_of_delay_line_i) {
    working<ai::input_element> input;
    auto& echo_lines = input.element.echolines;
    name_the_source_items(echo_lines);
    ai::set_entry_source(echo_lines, ai::seeded_from_delay_lines);
    for (int line = 0; line < ai::structure::echo_line_count; ++line) {
        for (int k = 0; k < ai::echo_line_items; ++k) {
            const auto& weights = echo_lines.assoc_lines[line].element_at(k)->weights;
            EXPECT_EQ(weights[0], 10.0f * line + k + 1);
            // Lane 7 is checked as well as lane 0, showing that more than the first lane of the
            // vector is copied.
            EXPECT_EQ(weights[7], 10.0f * line + k + 1);
        }
    }
}

// The unknown source is recorded as 3. The next request for the output line therefore differs from
// the recorded state and seeds again, and the entries cleared just before prove that it did.
TEST(set_entry_source, an_unknown_source_makes_the_next_known_one_seed_again) {
    working<ai::output_cell> output;
    auto& echo_lines = output.element.echolines;
    name_the_source_items(echo_lines);
    ai::set_entry_source(echo_lines, ai::seeded_from_output_line);
    ai::set_entry_source(echo_lines, 3);
    clear_entries(echo_lines);
    ai::set_entry_source(echo_lines, ai::seeded_from_output_line);
    EXPECT_EQ(source_of_entries(echo_lines), seeded_from::output_line);
}

}  // namespace
