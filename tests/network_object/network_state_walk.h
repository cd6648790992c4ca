/*
 * Builds a digest of the network's whole numeric state by walking the four static containers in a
 * fixed order: input elements, output cells, discriminant splitters, operant cells. The helper
 * templates break each element into classifiers, splitters, echo lines, energy levels and value
 * histories, down to single floats and ints, and feed them to one state_digest. The digest depends
 * on the order of the add calls, so moving, adding or dropping a field changes every stored
 * digest, such as the expected value in the deterministic run test. The walk reads the static
 * container pointers, so a network must be alive while it runs.
 */
#pragma once
// Test support: every number the network's containers hold, walked in container order, so that a
// test can check them all (finite, bit-identical between runs) and keep a digest of them.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "network/pipelines_collection.h"

namespace network_state_walk {

using ai::cell_value;

// Folds every float (as its bits) and every integer into an FNV-1a digest, and counts the floats
// that are not finite and the classifiers.
class state_digest {
public:
    // Hashing the bit pattern rather than the numeric value tells 0.0 from -0.0 and one NaN
    // payload from another, so equal-looking runs must match bit for bit.
    void add(float x) {
        std::uint32_t bits;
        std::memcpy(&bits, &x, sizeof bits);
        add_word(bits);
        if (!std::isfinite(x)) {
            ++non_finite_floats;
        }
    }
    // The cast keeps the two's-complement bits, so -1 is folded as 0xFFFFFFFF.
    void add(std::int32_t n) { add_word(static_cast<std::uint32_t>(n)); }
    // A pair is folded sum first, then weight.
    void add(const cell_value& pair) {
        add(pair.sum);
        add(pair.weight);
    }

    std::uint64_t value = fnv_offset;
    std::int64_t non_finite_floats = 0;
    std::int64_t classifiers = 0;

private:
    static constexpr std::uint64_t fnv_offset = 14695981039346656037ull;
    static constexpr std::uint64_t fnv_prime = 1099511628211ull;

    // Folds the four bytes least significant first, each XORed in and then multiplied by the FNV
    // prime, with wrap-around modulo 2^64.
    void add_word(std::uint32_t word) {
        for (int byte = 0; byte < 4; ++byte) {
            value ^= (word >> (8 * byte)) & 0xFFu;
            value *= fnv_prime;
        }
    }
};

// Vector::size() is static, so each lane type gives a fixed count of floats.
template <class Vector>
void add_lanes(state_digest& digest, const Vector& lanes) {
    for (int i = 0; i < Vector::size(); ++i) {
        digest.add(lanes[i]);
    }
}

// Both kinds are folded in the same order: lead, state value, accumulated.
template <class States>
void add_states(state_digest& digest, const States& states) {
    digest.add(states.kind0.lead);
    digest.add(states.kind0.state_value);
    digest.add(states.kind0.accumulated);
    digest.add(states.kind1.lead);
    digest.add(states.kind1.state_value);
    digest.add(states.kind1.accumulated);
}

// Every classifier adds one to the classifier count. All class_count_n slots of both arrays are
// folded, whatever class_count holds, and a null target folds as -1 so it cannot be mistaken for
// index 0.
template <class Classifiers>
void add_classifiers(state_digest& digest, Classifiers& classifiers) {
    classifiers.for_each_element([&](auto& classifier) {
        ++digest.classifiers;
        for (int i = 0; i < classifier.class_count_n; ++i) {
            digest.add(classifier.class_values[i]);
            digest.add(classifier.dual_values[i]);
        }
        digest.add(classifier.class_count);
        digest.add(classifier.dual_count);
        add_lanes(digest, classifier.split_factors);
        digest.add(classifier.target_entry == nullptr ? -1 : classifier.target_entry->index);
    });
}

template <class Splitter>
void add_splitter(state_digest& digest, Splitter& splitter) {
    // Splitters whose operant branch is drop_signals of cs_9_1 with 1 fold nothing. The others
    // fold their to_operants classifiers, then their to_inputs classifiers.
    if constexpr (!std::is_same_v<typename Splitter::operant_branch, ai::drop_signals<ai::structure::cs_9_1, 1>>) {
        add_classifiers(digest, splitter.to_operants);
        add_classifiers(digest, splitter.to_inputs);
    }
}

template <class EchoLines>
void add_echo_lines(state_digest& digest, EchoLines& lines) {
    // Order: line state, then each line's delay items and its association entries with their
    // splitters, then the output line, the activation ring and the ring position.
    digest.add(lines.line_state);
    for (int line = 0; line < ai::structure::echo_line_count; ++line) {
        lines.delay_lines[line].for_each_element([&](auto& item) { add_lanes(digest, item.weights); });
        lines.assoc_lines[line].for_each_element([&](auto& entry) {
            add_lanes(digest, entry.weights);
            add_splitter(digest, entry);
        });
    }
    lines.output_line.for_each_element([&](auto& item) { add_lanes(digest, item.weights); });
    lines.activation_ring.for_each_element([&](auto& item) { add_lanes(digest, item.weights); });
    digest.add(lines.ring_position);
}

template <class Classifier>
void add_element_classifier(state_digest& digest, const Classifier& classifier) {
    // Folds all class_count_n centres, then the count, then the activations.
    for (int i = 0; i < Classifier::class_count_n; ++i) {
        digest.add(classifier.class_centres[i]);
    }
    digest.add(classifier.class_count);
    add_lanes(digest, classifier.class_activations);
}

inline void add_energy_levels(state_digest& digest, ai::operant_input_energy_levels_struct& levels) {
    // Each level folds its key, its value and its stored values, before the summary fields after
    // the loop.
    levels.levels.for_each_element([&](ai::operant_input_energy_level_struct& level) {
        digest.add(level.key);
        digest.add(level.value);
        level.values.for_each_element([&](auto& v) { digest.add(v.value); });
    });
    digest.add(levels.value_count);
    digest.add(levels.best_energy);
    digest.add(levels.best_value);
    digest.add(levels.base_value);
}

template <class Element>
void add_value_history(state_digest& digest, Element& element) {
    // Each window entry folds its prediction flag as an int, then every group's value, prediction
    // and states, then its index.
    element.window_sums.for_each_element([&](auto& entry) {
        digest.add(static_cast<std::int32_t>(entry.prediction_flag));
        entry.for_each_group([&](auto& group) {
            digest.add(group.value);
            digest.add(static_cast<const cell_value&>(group.prediction));
            add_states(digest, group.prediction_states);
        });
        digest.add(entry.index);
    });
    // The history ring's items are followed by the ring position, so two rings with the same items
    // at different positions give different digests.
    element.history_ring.for_each_element([&](auto& item) { digest.add(item.value); });
    digest.add(element.ring_position);
}

// The digest of everything the four containers hold.
inline state_digest digest_network() {
    using containers = ai::static_cell_containers;
    state_digest digest;
    // Input elements come first; each folds its plain values, classifier, echo lines, annealed
    // value, energy levels, differences, history and index.
    containers::operant_inputs->for_each_element([&](ai::input_element& element) {
        digest.add(element.operant_value);
        digest.add(element.input_value);
        digest.add(element.previous_input_value);
        add_element_classifier(digest, element.classifier);
        add_echo_lines(digest, element.echolines);
        digest.add(element.annealed_value);
        add_energy_levels(digest, element.energy_levels);
        digest.add(element.input_difference);
        digest.add(element.previous_input_difference);
        add_value_history(digest, element);
        digest.add(element.index);
    });
    // Output cells fold their values and predictions, then the classifier, echo lines, annealed
    // value and energy levels, and finally their index.
    containers::operant_outputs->for_each_element([&](ai::output_cell& cell) {
        digest.add(cell.value);
        digest.add(cell.previous_value);
        digest.add(static_cast<std::int32_t>(cell.prediction_flag));
        digest.add(static_cast<const cell_value&>(cell.prediction));
        add_states(digest, cell.prediction_states);
        digest.add(cell.output_value);
        digest.add(cell.previous_output_value);
        digest.add(cell.output_prediction);
        digest.add(static_cast<std::int32_t>(cell.output_prediction_flag));
        add_element_classifier(digest, cell.classifier);
        add_echo_lines(digest, cell.echolines);
        digest.add(cell.annealed_value);
        add_energy_levels(digest, cell.energy_levels);
        digest.add(cell.index);
    });
    // Discriminant cells are visited only through their splitters.
    containers::discriminant_cells->for_each_splitter([&](auto& splitter) { add_splitter(digest, splitter); });
    // Operant cells come last: value, target, difference and their previous values, then the
    // history and the index.
    containers::operant_cells->for_each_element([&](ai::operant_element& element) {
        digest.add(element.value);
        digest.add(element.target);
        digest.add(element.previous_target);
        digest.add(element.difference);
        digest.add(element.previous_difference);
        add_value_history(digest, element);
        digest.add(element.index);
    });
    return digest;
}

}  // namespace network_state_walk
