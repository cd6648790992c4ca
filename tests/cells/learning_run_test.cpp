// A small network (3 input elements, 1 output cell, 1 operant element) driven through the steps of a
// normal run in learning mode, in the order the network's passes take: step pass, output selection,
// learning pass, update pass, step end.

#include <cmath>
#include <cstdio>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "cells/association_pass.h"
#include "cells/classifier_learning_pass.h"
#include "cells/element_learning.h"
#include "cells/entry_lines.h"
#include "cells/next_level_statistics.h"
#include "cells/pass_mode.h"
#include "cells/step_pass.h"
#include "platform/random15.h"
#include "tests/cells/network_fixture.h"
#include "values/denormal_flush.h"
#include "values/float_bit_pattern.h"

namespace ai { int probe_zero_lead, probe_plain_updates, probe_nonfinite; }
namespace {

using ai::cell_value;
using containers = ai::static_cell_containers;

// A fixed seed makes every rebuild draw the same random sequence, which the bit-identical test
// depends on.
constexpr unsigned run_seed = 13;
constexpr int warm_up_steps = 12;
constexpr int long_run_steps = 80;

// Scales one random15 draw by random15_scale.
float random_unit() { return static_cast<float>(platform::random15()) * platform::random15_scale; }

// The order of the draws fixes which random number goes where: input elements first, then the
// operant's value and target, then the output cells. Reordering them changes every value recorded
// after it. Every value is written with weight 1.
void write_step_values() {
    containers::operant_inputs->for_each_element(
        [](ai::input_element& element) { element.input_value = cell_value(random_unit(), 1.0f); });
    ai::operant_element& operant = *containers::operant_cells->element_at(0);
    operant.value = cell_value(random_unit() - 0.5f, 1.0f);
    operant.target = cell_value(random_unit() - 0.5f, 1.0f);
    containers::operant_outputs->for_each_element(
        [](ai::output_cell& cell) { cell.value = cell_value(random_unit() * 0.6f - 0.3f, 1.0f); });
}

// Classifies inputs, then outputs, then pushes the operant differences, all before output
// selection reads the classified state.
void step_pass() {
    containers::operant_inputs->for_each_element(ai::classify_input_element);
    containers::operant_outputs->for_each_element(ai::classify_output_cell);
    containers::operant_cells->for_each_element(ai::push_operant_difference);
}

// Each output cell is classified against its effective value and each input element against its
// input value.
void output_selection() {
    containers::operant_outputs->for_each_element(
        [](ai::output_cell& cell) { ai::classify_output_with_reference(cell, cell.effective_value()); });
    containers::operant_inputs->for_each_element(
        [](ai::input_element& element) { ai::classify_with_reference(element, element.input_value); });
}

// The input echo lines are seeded from the delay lines before the output cells' association pass.
// Association over the discriminant cells runs in learning mode before the element and classifier
// learning that uses its results.
void learning_pass() {
    containers::operant_inputs->for_each_element(
        [](ai::input_element& element) { ai::echoline_lists_seed(element.echolines); });
    containers::operant_outputs->for_each_element(
        [](ai::output_cell& cell) { ai::echoline_assoc_pass(cell.echolines); });
    ai::operant_association_pass(*containers::discriminant_cells, ai::learning_mode);
    containers::operant_inputs->for_each_element(ai::prepare_input_element_learning);
    containers::operant_outputs->for_each_element(ai::learn_output_element);
    ai::operant_classifier_learning_pass(*containers::discriminant_cells);
}

// Propagation seeds the entries from the output line. The entry tests show this is where
// line_state becomes seeded_from_output_line again.
void update_pass() {
    containers::operant_inputs->for_each_element(ai::propagate_input_element);
    containers::operant_outputs->for_each_element(ai::propagate_output_element);
}

void step_end() {
    containers::operant_inputs->for_each_element([](ai::input_element& element) { element.end_step(); });
    containers::operant_outputs->for_each_element([](ai::output_cell& cell) { cell.end_step(); });
    containers::operant_cells->for_each_element([](ai::operant_element& element) { element.end_step(); });
}

// Each step draws new values and then runs the passes in the order the network takes.
void run_steps(int count) {
    for (int step = 0; step < count; ++step) {
        write_step_values();
        step_pass();
        output_selection();
        learning_pass();
        update_pass();
        step_end();
    }
}

// Every number the learning pass can change, in a fixed order: the window entries' groups and the
// classifiers of every list with their targets' positions.
class learned_numbers {
public:
    void add(float x) { numbers.push_back(x); }
    // Records the sum first and then the weight.
    void add(const cell_value& pair) {
        add(pair.sum);
        add(pair.weight);
    }

    template <class Group>
    void add_group(const Group& group) {
        add(group.value);
        add(group.prediction);
        for (const auto* state : {&group.prediction_states.kind0.lead, &group.prediction_states.kind1.lead,
                                  &group.prediction_states.kind0.accumulated,
                                  &group.prediction_states.kind1.accumulated}) {
            add(*state);
        }
        add(group.prediction_states.kind0.state_value);
        add(group.prediction_states.kind1.state_value);
    }

    template <class Element>
    void add_windows(Element& element) {
        element.window_sums.for_each_element([this](auto& entry) {
            add(static_cast<float>(entry.prediction_flag));
            add_group(entry.value_groups.group1);
            add_group(entry.value_groups.group2);
            add_group(entry.value_groups.group3);
        });
    }

    template <class List>
    void add_classifiers(List& list) {
        // The list size is recorded first, so lists of different lengths cannot produce matching
        // records by chance.
        add(static_cast<float>(list.size()));
        list.for_each_element([this](auto& classifier) {
            for (int slot = 0; slot < classifier.class_count_n; ++slot) {
                add(classifier.class_values[slot]);
                add(classifier.dual_values[slot]);
                add(classifier.split_factors[slot]);
            }
            // Recording the target's index shows when a classifier points at a different window
            // entry.
            add(static_cast<float>(classifier.target_entry->index));
        });
    }

    // Walks inputs, operant elements, the output cells' association entries and then the
    // splitters, always in this order.
    static learned_numbers of_network() {
        learned_numbers out;
        containers::operant_inputs->for_each_element([&](ai::input_element& element) { out.add_windows(element); });
        containers::operant_cells->for_each_element([&](ai::operant_element& element) { out.add_windows(element); });
        containers::operant_outputs->for_each_element([&](ai::output_cell& cell) {
            for (auto& entries : cell.echolines.assoc_lines.elements) {
                entries.for_each_element([&](auto& entry) {
                    out.add_classifiers(entry.to_operants);
                    out.add_classifiers(entry.to_inputs);
                });
            }
        });
        containers::discriminant_cells->for_each_splitter([&](ai::association_array_splitter& splitter) {
            out.add_classifiers(splitter.to_operants);
            out.add_classifiers(splitter.to_inputs);
        });
        return out;
    }

    // Comparing bit patterns makes NaN equal to itself and tells -0 from 0, which a float
    // comparison would not do.
    std::vector<std::uint32_t> bit_patterns() const {
        std::vector<std::uint32_t> patterns;
        for (float x : numbers) {
            patterns.push_back(bits_of(x));
        }
        return patterns;
    }

    std::vector<float> numbers;
};

class learning_run : public network_fixture {
protected:
    void SetUp() override {
        network_fixture::SetUp();
        enable_denormal_flush();
    }

    // The network after the warm-up steps from a fresh start.
    void rebuild_state() {
        TearDown();
        make_network(3, 1);
        platform::seed_random15(run_seed);
        run_steps(warm_up_steps);
        write_step_values();
        step_pass();
        output_selection();
    }

    // Counts the classifiers held by the splitters' operant and input lists.
    static std::int32_t classifier_count() {
        std::int32_t count = 0;
        containers::discriminant_cells->for_each_splitter([&](ai::association_array_splitter& splitter) {
            count += splitter.to_operants.size() + splitter.to_inputs.size();
        });
        return count;
    }
};

// Two rebuilds followed by the same learning pass must store the same numbers bit for bit. The
// count check ensures the pass had classifiers to work on.
TEST_F(learning_run, one_learning_pass_from_the_same_state_gives_bit_identical_records) {
    rebuild_state();
    learning_pass();
    const std::vector<std::uint32_t> first = learned_numbers::of_network().bit_patterns();
    const std::int32_t first_classifiers = classifier_count();

    rebuild_state();
    learning_pass();
    const std::vector<std::uint32_t> second = learned_numbers::of_network().bit_patterns();

    EXPECT_GT(first_classifiers, 0);
    EXPECT_EQ(classifier_count(), first_classifiers);
    EXPECT_EQ(first, second);
}

// After 80 steps from the fixed seed, every recorded number must be finite. The probe counters
// defined above are printed next to the counts.
TEST_F(learning_run, a_normal_run_stores_only_finite_values) {
    platform::seed_random15(run_seed);
    run_steps(long_run_steps);
    const learned_numbers learned = learned_numbers::of_network();
    std::size_t non_finite = 0;
    for (float x : learned.numbers) {
        non_finite += std::isfinite(x) ? 0 : 1;
    }
    EXPECT_GT(classifier_count(), 0);
    EXPECT_EQ(non_finite, 0u) << "of " << learned.numbers.size();
    std::printf("PROBE classifiers %d numbers %zu plain %d zero %d nonfinite %d\n", classifier_count(), learned.numbers.size(), ai::probe_plain_updates, ai::probe_zero_lead, ai::probe_nonfinite);
}

}  // namespace
