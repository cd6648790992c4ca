// The control step over 500 steps in learning mode, two ways: the server's own work per step,
// in-process against a scripted simulator (every request answered at once, no pause), and the
// whole step as a simulator sees it over the loopback connection, less the server's 25 ms pause.
// Aims: own work median <= 0.5 ms and 99th percentile <= 2 ms; over loopback median <= 3 ms.
// Each figure's time is its median step; the reference is the 25 ms pause that paces every step.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "controller/controller_globals.h"
#include "controller/server_object.h"
#include "platform/sleep.h"
#include "persistence/network_file_bodies.h"
#include "syslib/mySemaphore.h"
#include "tests/controller/scripted_simulator.h"
#include "tests/controller/server_process.h"
#include "tests/controller/simulator_stand_in.h"

namespace {

constexpr int measuredSteps = 500;
constexpr unsigned stepPauseMs = 25;
constexpr int pauseRepetitions = 20;
constexpr double aimOwnWorkMedianMs = 0.5;
constexpr double aimOwnWorkP99Ms = 2.0;
constexpr double aimLoopbackMedianMs = 3.0;

using clockType = std::chrono::steady_clock;

double secondsSince(clockType::time_point start) {
  return std::chrono::duration<double>(clockType::now() - start).count();
}

double millisecondsSince(clockType::time_point start) {
  return std::chrono::duration<double, std::milli>(clockType::now() - start).count();
}

// The calling thread's processor time, which other processes' load does not inflate.
double threadCpuMilliseconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const std::size_t index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

void report(benchmark::State& state, const std::vector<double>& stepMs, double aimMedian, double aimP99) {
  state.counters["median_ms"] = percentile(stepMs, 0.5);
  state.counters["p99_ms"] = percentile(stepMs, 0.99);
  state.counters["aim_median_ms"] = aimMedian;
  if (aimP99 > 0.0) state.counters["aim_p99_ms"] = aimP99;
}

// A working directory of its own, so the logs and the network file of the run go nowhere else.
struct scratchDirectory {
  scratchDirectory() {
    char pattern[] = "/tmp/melvaris-bench-XXXXXX";
    path = mkdtemp(pattern);
    previous = std::filesystem::current_path();
    std::filesystem::current_path(path);
  }
  ~scratchDirectory() {
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(path);
  }
  std::filesystem::path path;
  std::filesystem::path previous;
};

void BM_ServerOwnWorkPerStep(benchmark::State& state) {
  scratchDirectory scratch;
  persistence::install_network_file_bodies();
  net_exist_semaphore = new mySemaphore("");
  step_completion_semaphore = new mySemaphore("");
  scriptedSimulator simulator;
  std::vector<double> stepMs;
  std::vector<double> stepCpuMs;
  for (auto _ : state) {
    auto* server = new MelvarisController_Server();
    server->useSimulator(simulator);
    server->setStepPacing(0);
    server->reset();
    for (int step = 0; step < measuredSteps; ++step) {
      simulator.nextStep();
      const auto start = clockType::now();
      const double cpuStart = threadCpuMilliseconds();
      server->step();
      stepCpuMs.push_back(threadCpuMilliseconds() - cpuStart);
      stepMs.push_back(millisecondsSince(start));
    }
    state.SetIterationTime(percentile(stepMs, 0.5) / 1e3);
    delete server;
  }
  report(state, stepMs, aimOwnWorkMedianMs, aimOwnWorkP99Ms);
  state.counters["cpu_median_ms"] = percentile(stepCpuMs, 0.5);
  state.counters["cpu_p99_ms"] = percentile(stepCpuMs, 0.99);
  delete net_exist_semaphore;
  delete step_completion_semaphore;
}
BENCHMARK(BM_ServerOwnWorkPerStep)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StepOverLoopback(benchmark::State& state) {
  serverProcess server(MELVARIS_SERVER_BINARY);
  simulatorStandIn simulator;
  if (!server.connect(simulator)) {
    state.SkipWithError("the server never listened on port 1230");
    return;
  }
  std::vector<double> stepMs;
  for (auto _ : state) {
    for (int step = 0; step < measuredSteps; ++step) {
      const auto start = clockType::now();
      simulator.step();
      stepMs.push_back(millisecondsSince(start) - stepPauseMs);
    }
    state.SetIterationTime(percentile(stepMs, 0.5) / 1e3);
  }
  report(state, stepMs, aimLoopbackMedianMs, 0.0);
}
BENCHMARK(BM_StepOverLoopback)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StepPacing_reference(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = clockType::now();
    platform::sleep_milliseconds(stepPauseMs);
    state.SetIterationTime(secondsSince(start));
  }
}
BENCHMARK(BM_StepPacing_reference)->UseManualTime()->Iterations(pauseRepetitions)->Unit(benchmark::kMillisecond);

}  // namespace
