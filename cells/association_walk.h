#pragma once
// The walk of the operant association passes: for every line i, every output cell m, every active
// vector c of the output cell's line, every input element o and every active vector t (from c on)
// of the input element's line, the splitter [i][m][c][o][t] of the association array is visited
// with the two vectors. A vector is active when its lanes' bit patterns are not all zero (−0.0
// and NaN count). Output cells, input elements and line positions beyond the array's extent are
// not addressed.
//
// The variants differ in the lines they walk and the vectors they take:
//   learning  (mode 2):              delay line i, outputs from 0, inputs the vector at t;
//   step      (modes 0, 1):          output line, outputs from 1, inputs the vector at t or, with
//                                    the newest-only flag, the input line's first vector for every t;
//   energy    (mode 3):              output line, outputs from 0, inputs as the step walk; only
//                                    c = 0 is paired unless operant modes 0 and 1 are skipped, in
//                                    which case every c is paired with the output line's first vector.

#include <cstdint>
#include <type_traits>

#include "network/cell_containers.h"
#include "network/discriminant_assoc_cells_entry.h"
#include "network/network_settings.h"
#include "network/network_structure.h"

namespace ai {

struct association_walk_variant {
    // Delay line i instead of the output line.
    bool history_lines;
    // The first output position paired.
    std::int32_t output_start;
    // Every t pairs with the input line's first vector.
    bool first_input_only;
    // Only c = 0 pairs, unless operant modes 0 and 1 are skipped (then a is the first vector).
    bool energy_rule;
};

constexpr association_walk_variant learning_walk{true, 0, false, false};
constexpr association_walk_variant newest_step_walk{false, 1, true, false};
constexpr association_walk_variant step_walk{false, 1, false, false};
constexpr association_walk_variant newest_energy_walk{false, 0, true, true};
constexpr association_walk_variant energy_walk{false, 0, false, true};

// Hands `visit` the line of `echo_lines` that the variant walks for line index `line`.
template <class EchoLines, class Visit>
void visit_walked_line(EchoLines& echo_lines, const association_walk_variant& variant, std::int32_t line,
                       Visit&& visit) {
    if (variant.history_lines) {
        visit(echo_lines.delay_lines[line]);
    } else {
        visit(echo_lines.output_line);
    }
}

// Hands `visit` the position and vector of every item of `list` from `start` on, as far as the
// array addresses them, until `visit` returns false.
template <class List, class Visit>
void walk_addressed_positions(List& list, std::int32_t start, Visit&& visit) {
    if (list.size() <= start) {
        return;
    }
    for (typename List::counted_iterator item(&list, start);
         !item.at_end() && item.position() < association_index_extent; item.next()) {
        if (!visit(item.position(), item.get()->weights)) {
            return;
        }
    }
}

// Every element of `elements` with its position, as far as the array addresses them.
template <class List, class Visit>
void for_each_addressed(List& elements, Visit&& visit) {
    for (typename List::counted_iterator element(&elements);
         !element.at_end() && element.position() < association_index_extent; element.next()) {
        visit(element.position(), *element.get());
    }
}

// One walk of a variant over the array; `visit_pair` receives every pair.
template <class VisitPair>
class association_walker {
public:
    association_walker(association_array& array, const association_walk_variant& variant, VisitPair& visit_pair)
        : array_(array),
          variant_(variant),
          visit_pair_(visit_pair),
          first_output_only_(variant.energy_rule && insightful_net__skip_operant_modes_0_1),
          only_first_position_(variant.energy_rule && !insightful_net__skip_operant_modes_0_1) {}

    void walk() {
        for (std::int32_t line = 0; line < structure::echo_line_count; ++line) {
            for_each_addressed(*static_cell_containers::operant_outputs, [&](std::int32_t m, output_cell& cell) {
                visit_walked_line(cell.echolines, variant_, line,
                                  [&](auto& output_line) { walk_output_line(line, m, output_line); });
            });
        }
    }

private:
    template <class OutputLine>
    void walk_output_line(std::int32_t line, std::int32_t m, OutputLine& output_line) {
        if (output_line.is_empty()) {
            return;
        }
        const auto& first_output = output_line.element_at(0)->weights;
        walk_addressed_positions(output_line, variant_.output_start, [&](std::int32_t c, const auto& current) {
            if (only_first_position_ && c > 0) {
                return false;
            }
            const auto& output_vector = first_output_only_ ? first_output : current;
            if (output_vector.any_nonzero()) {
                pair_with_inputs(line, m, c, output_vector);
            }
            return true;
        });
    }

    template <class OutputVector>
    void pair_with_inputs(std::int32_t line, std::int32_t m, std::int32_t c, const OutputVector& output_vector) {
        for_each_addressed(*static_cell_containers::operant_inputs, [&](std::int32_t o, input_element& element) {
            visit_walked_line(element.echolines, variant_, line, [&](auto& input_line) {
                pair_with_input_line(line, c, array_.cells[line][m][c][o], output_vector, input_line);
            });
        });
    }

    // Input positions from c on, each with the splitter of its position.
    template <class Splitters, class OutputVector, class InputLine>
    void pair_with_input_line(std::int32_t line, std::int32_t c, Splitters& splitters,
                              const OutputVector& output_vector, InputLine& input_line) {
        if (input_line.is_empty()) {
            return;
        }
        const auto& first_input = input_line.element_at(0)->weights;
        walk_addressed_positions(input_line, c, [&](std::int32_t t, const auto& at_t) {
            const auto& input_vector = variant_.first_input_only ? first_input : at_t;
            if (input_vector.any_nonzero()) {
                visit_pair_(output_vector, input_vector, splitters[t], line);
            }
            return true;
        });
    }

    association_array& array_;
    const association_walk_variant& variant_;
    VisitPair& visit_pair_;
    const bool first_output_only_;
    const bool only_first_position_;
};

// Calls visit_pair(output vector, input vector, splitter, line index) for every pair the variant
// pairs, in the walk's order. REQUIRES: the containers exist.
template <class VisitPair>
void walk_associations(association_array& array, const association_walk_variant& variant, VisitPair&& visit_pair) {
    association_walker<std::remove_reference_t<VisitPair>>(array, variant, visit_pair).walk();
}

}  // namespace ai
