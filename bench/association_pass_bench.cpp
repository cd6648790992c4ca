// One learning association pass (mode 2) over the controller's network (1 output cell, 3 input
// elements) in which every splitter the pass reaches holds classifiers and every line vector is
// active, so every slot of every classifier folds. The reference is the same number of bare value
// merges into a few accumulators, run in the same executable: the pass's cost beyond it is the walk,
// the weight blocks, the statistics and the unclaimed-entry passes.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "cells/association_pass.h"
#include "cells/association_walk.h"
#include "cells/pass_mode.h"
#include "network/cell_containers.h"
#include "values/denormal_flush.h"

namespace {

using containers = ai::static_cell_containers;

constexpr std::int32_t input_elements = 3;
constexpr std::int32_t output_cells = 1;
constexpr int classifiers_per_list = 2;
// Each foldable slot merges its class value and its dual value.
constexpr std::int64_t merges_per_slot = 2;

template <class EchoLines>
void activate_every_vector(EchoLines& lines) {
    for (int line = 0; line < ai::structure::echo_line_count; ++line) {
        lines.delay_lines[line].for_each_element([](auto& item) { item.weights.broadcast(0.5f); });
    }
}

template <class List, class Target>
void fill_list(List& list, Target& target) {
    for (int i = 0; i < classifiers_per_list; ++i) {
        auto* classifier = list.emplace_back();
        for (int slot = 0; slot < ai::structure::association_array_class_count; ++slot) {
            classifier->class_values[slot] = ai::cell_value(1.0f, 1.0f);
            classifier->dual_values[slot] = ai::cell_value(2.0f, 1.0f);
            classifier->split_factors[slot] = 0.25f;
        }
        classifier->target_entry = &target;
    }
}

// The network, built once per benchmark run and released after it.
struct association_network {
    association_network() {
        enable_denormal_flush();
        containers::create_containers();
        containers::resize_input_cells(input_elements);
        containers::resize_output_cells(output_cells);
        containers::init_operant_cell();
        containers::operant_outputs->for_each_element(
            [](ai::output_cell& cell) { activate_every_vector(cell.echolines); });
        containers::operant_inputs->for_each_element([](ai::input_element& element) {
            activate_every_vector(element.echolines);
            element.window_sums.for_each_element(
                [](auto& entry) { entry.value_groups.group1.value = ai::cell_value(1.0f, 1.0f); });
        });
        ai::walk_associations(
            *containers::discriminant_cells, ai::learning_walk,
            [this](const auto&, const auto&, ai::association_array_splitter& splitter, std::int32_t line) {
                fill_list(splitter.to_operants,
                          *containers::operant_cells->element_at(0)->window_sums.element_at(line));
                fill_list(splitter.to_inputs, *containers::operant_inputs->element_at(0)->window_sums.element_at(line));
                ++visited_pairs;
            });
    }
    ~association_network() { containers::destroy_containers(); }

    std::int64_t merges_per_pass() const {
        return visited_pairs * 2 * classifiers_per_list * ai::structure::association_array_class_count *
               merges_per_slot;
    }

    std::int64_t visited_pairs = 0;
};

void learning_association_pass(benchmark::State& state) {
    association_network network;
    for (auto _ : state) {
        ai::operant_association_pass(*containers::discriminant_cells, ai::learning_mode);
    }
    state.counters["merges"] = benchmark::Counter(static_cast<double>(network.merges_per_pass() * state.iterations()),
                                                  benchmark::Counter::kIsRate);
    state.counters["pairs"] = static_cast<double>(network.visited_pairs);
}

void bare_merges_reference(benchmark::State& state) {
    std::int64_t merges = 0;
    {
        association_network network;
        merges = network.merges_per_pass();
    }
    enable_denormal_flush();
    std::vector<ai::cell_value> accumulators(8);
    const ai::cell_value source(1.0f, 1.0f);
    for (auto _ : state) {
        for (std::int64_t i = 0; i < merges; ++i) {
            ai::cell_value::merge_into(accumulators[i & 7], source, 0.375f);
        }
        benchmark::DoNotOptimize(accumulators.data());
    }
    state.counters["merges"] =
        benchmark::Counter(static_cast<double>(merges * state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(learning_association_pass)->Unit(benchmark::kMicrosecond);
BENCHMARK(bare_merges_reference)->Unit(benchmark::kMicrosecond);
