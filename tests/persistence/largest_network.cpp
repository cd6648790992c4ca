/*
 * Fills the static cell containers with a whole network for the persistence tests. fill_network
 * recreates the containers, sizes both cell sides to the association index extent and adds the
 * operant element. Every association-array splitter and every output cell's echo-line entry then
 * gets classifiers aimed at its line's window entry: one for the operant element, one for each of
 * the first `input_targets` input elements. Each output cell also gets 25 energy levels.
 */
#include "largest_network.h"

#include <cstdint>

#include "network/cell_containers.h"

namespace persistence_test {
namespace {

using containers = ai::static_cell_containers;

constexpr std::int32_t elements_per_side = ai::association_index_extent;
constexpr std::int32_t annealer_trials = 25;
// The association array's splitters in index order: the line index varies slowest.
constexpr std::int32_t splitters_per_line =
    ai::association_index_extent * ai::association_index_extent * ai::association_index_extent * ai::association_index_extent;

// A classifier for window entry `line` of `element`, as learning appends one.
template <class List, class Element>
void append_classifier(List& list, Element& element, std::int32_t line) {
    auto* classifier = list.emplace_back();
    classifier->append_initialise();
    // Each classifier points at its element's own window entry for `line`.
    classifier->target_entry = element.window_sums.element_at(line);
}

// A splitter's two lists for line `line`: the operant element's entry, then `input_targets` of the
// input elements' entries.
template <class Splitter>
void fill_splitter(Splitter& splitter, std::int32_t line, std::int32_t input_targets) {
    append_classifier(splitter.to_operants, *containers::operant_cells->element_at(0), line);
    for (std::int32_t input = 0; input < input_targets; ++input) {
        append_classifier(splitter.to_inputs, *containers::operant_inputs->element_at(input), line);
    }
}

void fill_network(std::int32_t input_targets) {
    // Destroying first drops whatever an earlier test left, so each fill starts from empty
    // containers.
    containers::destroy_containers();
    containers::create_containers();
    containers::resize_input_cells(elements_per_side);
    containers::resize_output_cells(elements_per_side);
    containers::init_operant_cell();
    std::int32_t splitter_number = 0;
    containers::discriminant_cells->for_each_splitter([&](ai::association_array_splitter& splitter) {
        fill_splitter(splitter, splitter_number++ / splitters_per_line, input_targets);
    });
    containers::operant_outputs->for_each_element([&](ai::output_cell& cell) {
        for (std::int32_t line = 0; line < ai::structure::echo_line_count; ++line) {
            cell.echolines.assoc_lines[line].for_each_element([&](auto& entry) { fill_splitter(entry, line, input_targets); });
        }
        for (std::int32_t trial = 0; trial < annealer_trials; ++trial) {
            // Keys 0 to 24, one per annealer trial.
            cell.energy_levels.levels.emplace_back()->key = static_cast<float>(trial);
        }
    });
}

}  // namespace

void fill_largest_network() { fill_network(elements_per_side); }

// With one input target, every to_operants and to_inputs list holds a single classifier.
void fill_sparsest_network() { fill_network(1); }

}  // namespace persistence_test
