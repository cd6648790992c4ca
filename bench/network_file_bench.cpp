// Saving and loading the network file of a network that has learned, against writing and reading
// the same number of bytes with plain calls in the same run. The save and the plain write both end
// with a flush to disk, a rename and a flush of the directory (the file is replaced durably); the
// load and the plain read both read the whole file. The file's size is reported as the counter
// "file_bytes".
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/learned_network_file.h"

namespace {

using bench_support::learned;
using bench_support::learned_network_file;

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

// A durable replace with nothing around it: write a file beside the target, flush it, rename it
// over the target and flush the directory.
bool write_durably(const std::string& directory, const std::string& target, const std::vector<char>& bytes) {
    const std::string beside = target + ".new";
    const int file = ::open(beside.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (file < 0) return false;
    const bool written = ::write(file, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                         ::fsync(file) == 0;
    if (::close(file) != 0 || !written || ::rename(beside.c_str(), target.c_str()) != 0) return false;
    const int listing = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) return false;
    const bool flushed = ::fsync(listing) == 0;
    ::close(listing);
    return flushed;
}

void plain_write_reference(benchmark::State& state) {
    learned_network_file& file = learned();
    const std::vector<char> bytes(file.bytes, '\x5a');
    const std::string target = file.directory.file("plain.dat");
    for (auto _ : state) {
        benchmark::DoNotOptimize(write_durably(file.directory.file("."), target, bytes));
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
