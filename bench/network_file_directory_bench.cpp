// Saving the network file of a network that has learned into a directory that holds many other
// files, as a working directory does once test-series files pile up (one per run), against the
// same save into a directory of its own in the same run. The argument is the number of other files.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <fstream>
#include <string>

#include "bench/learned_network_file.h"

namespace {

using bench_support::learned;
using bench_support::scratch_directory;

// The save's archive buffer is large: by glibc's defaults whether each save maps and faults in fresh
// pages, or trims the heap and grows it again, depends on what else the process happens to hold,
// which alone moved a save's time fivefold between the two benchmarks. Fixed thresholds give both
// the same allocator behaviour, so that they differ only by the directory.
constexpr int allocator_threshold = 256 * 1024 * 1024;

void save_into(const scratch_directory& directory, benchmark::State& state) {
    ::mallopt(M_MMAP_THRESHOLD, allocator_threshold);
    ::mallopt(M_TRIM_THRESHOLD, allocator_threshold);
    const std::string path = directory.file("network.dat");
    for (auto _ : state) {
        benchmark::DoNotOptimize(learned().drive.net->save_to_file(path.c_str()).saved);
    }
}

void save_beside_other_files(benchmark::State& state) {
    learned();
    scratch_directory directory;
    for (long n = 0; n < state.range(0); ++n) {
        std::ofstream(directory.file("testseries " + std::to_string(n) + ".txt")) << n << '\n';
    }
    save_into(directory, state);
}

void save_alone_reference(benchmark::State& state) {
    learned();
    save_into(scratch_directory(), state);
}

BENCHMARK(save_beside_other_files)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(save_alone_reference)->Unit(benchmark::kMicrosecond);

}  // namespace
