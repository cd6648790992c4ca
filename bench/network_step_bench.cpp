// One controller step of the network against the simulator's pacing of 25 ms, in the same run: a
// step in which a new action is decided (inputs written, step pass, learning pass, update pass,
// the annealer with the energy callback, the collections and the step end) and a step without a
// decision, each on a network that has learned for 1,000 steps. Every step is timed on its own;
// the counters give the median and the 99th percentile in milliseconds and, for the decision, the
// network energy evaluations of one annealer run; the classifiers the network holds at the end.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "network/network_settings.h"
#include "platform/sleep.h"
#include "tests/network_object/controller_drive.h"
#include "tests/network_object/network_state_walk.h"

namespace {

constexpr unsigned drive_seed = 12345;
constexpr int learned_steps = 1000;
constexpr unsigned pacing_milliseconds = 25;
constexpr double milliseconds_per_second = 1000.0;

// The annealer's evaluations of the network energy per run with a trace record and one output:
// 8 probes, the start, the trials of each output, the best values and the final evaluation.
double energy_evaluations_per_decision(std::int32_t outputs) {
    constexpr int probes = 8;
    constexpr int start_best_and_final = 3;
    return probes + start_best_and_final + static_cast<double>(insightful_net__anneal_trials) * outputs;
}

// The share of the sorted times at or below which `fraction` of them lie.
double percentile(std::vector<double> seconds, double fraction) {
    std::sort(seconds.begin(), seconds.end());
    const std::size_t at = static_cast<std::size_t>(fraction * static_cast<double>(seconds.size() - 1));
    return seconds[at] * milliseconds_per_second;
}

void report_percentiles(benchmark::State& state, const std::vector<double>& seconds) {
    if (seconds.empty()) {
        return;
    }
    state.counters["median_ms"] = percentile(seconds, 0.5);
    state.counters["p99_ms"] = percentile(seconds, 0.99);
}

// Runs the steps that `decides` selects, from step `learned_steps` on, each timed on its own.
template <class Selects>
void timed_steps(benchmark::State& state, Selects selects) {
    controller_drive drive(drive_seed);
    int n = 0;
    for (; n < learned_steps; ++n) {
        drive.step(n);
    }
    std::vector<double> seconds;
    for (auto _ : state) {
        while (!selects(n)) {
            ++n;
        }
        const auto start = std::chrono::steady_clock::now();
        drive.step(n++);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
        seconds.push_back(elapsed.count());
    }
    report_percentiles(state, seconds);
    state.counters["classifiers"] = static_cast<double>(network_state_walk::digest_network().classifiers);
}

void decision_step(benchmark::State& state) {
    timed_steps(state, [](int n) { return controller_drive::decides(n); });
    state.counters["energy_evaluations"] = energy_evaluations_per_decision(1);
}

void step_without_decision(benchmark::State& state) {
    timed_steps(state, [](int n) { return !controller_drive::decides(n); });
}

// The reference: the sleep with which the simulator paces its steps.
void simulator_pacing_reference(benchmark::State& state) {
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        platform::sleep_milliseconds(pacing_milliseconds);
        const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(elapsed.count());
    }
}

BENCHMARK(decision_step)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(step_without_decision)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(300);
BENCHMARK(simulator_pacing_reference)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
