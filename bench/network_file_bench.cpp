// Saving and loading the network file of a network that has learned, against writing and reading
// the same number of bytes with plain calls in the same run. The save and the plain write both end
// with the same flush to disk and rename (the file is replaced durably); the load and the plain
// read both read the whole file. The file's size is reported as the counter "file_bytes".
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "persistence/network_file_bodies.h"
#include "platform/durable_file.h"
#include "tests/network_object/controller_drive.h"

namespace {

// Steps the controller drives before the network is saved: enough for classifiers in many
// splitters and entries.
constexpr int learning_steps = 400;
constexpr unsigned drive_seed = 15;

// The learned network and its file, made once for every benchmark of the run.
struct learned_network_file {
    learned_network_file() : drive(drive_seed) {
        persistence::install_network_file_bodies();
        for (int n = 0; n < learning_steps; ++n) {
            drive.step(n);
        }
        drive.net->save_to_file(path.c_str());
        bytes = std::filesystem::file_size(path);
    }
    ~learned_network_file() {
        std::filesystem::remove(path);
        std::filesystem::remove(plain_path);
    }

    controller_drive drive;
    const std::string path = (std::filesystem::temp_directory_path() / "network_file_bench.dat").string();
    const std::string plain_path = (std::filesystem::temp_directory_path() / "network_file_bench.plain").string();
    std::size_t bytes = 0;
};

learned_network_file& learned() {
    static learned_network_file file;
    return file;
}

void report_size(benchmark::State& state) {
    state.counters["file_bytes"] = static_cast<double>(learned().bytes);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * learned().bytes));
}

void save_network_file(benchmark::State& state) {
    learned_network_file& file = learned();
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.drive.net->save_to_file(file.path.c_str()).saved);
    }
    report_size(state);
}

void plain_write_reference(benchmark::State& state) {
    learned_network_file& file = learned();
    const std::vector<char> bytes(file.bytes, '\x5a');
    for (auto _ : state) {
        benchmark::DoNotOptimize(platform::replace_file_durably(file.plain_path, bytes.data(), bytes.size()) ==
                                 platform::replace_outcome::replaced);
    }
    report_size(state);
}

void load_network_file(benchmark::State& state) {
    learned_network_file& file = learned();
    for (auto _ : state) {
        benchmark::DoNotOptimize(file.drive.net->load_from_file(file.path.c_str()));
    }
    report_size(state);
}

void plain_read_reference(benchmark::State& state) {
    learned_network_file& file = learned();
    std::vector<char> bytes(file.bytes);
    for (auto _ : state) {
        std::ifstream stream(file.path, std::ios::in | std::ios::binary);
        stream.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        benchmark::DoNotOptimize(bytes.data());
    }
    report_size(state);
}

BENCHMARK(save_network_file)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_write_reference)->Unit(benchmark::kMicrosecond);
BENCHMARK(load_network_file)->Unit(benchmark::kMicrosecond);
BENCHMARK(plain_read_reference)->Unit(benchmark::kMicrosecond);

}  // namespace
