// What loading a network file at the edges takes: peak resident memory above the process before the
// load, the memory still held once it is over, and time, each measurement in a fresh process
// (network_file_load_probe). The cases of one load:
//   - the worst forged file at the size a load reads: one owner-pointer list of as many segments as
//     the most segment memory of a load allows, each 10 bytes of the first pass and a 4 KiB pool
//     block, zero-padded to the size limit; its second pass is damaged, so the load makes every
//     segment and is refused only in the second pass;
//   - the forged file of 262,000 such segments, zero-padded to the size limit, refused when the list
//     announces them;
//   - the largest network this program can make;
//   - the reference: an undamaged network just below the size limit (the largest network with one
//     energy level's value list grown to fill the file), which loads.
// And three simulator sessions that start at once, each loading, in its own thread, a forged file
// whose classifier list takes the most segment memory of a load, zero-padded to the size limit and
// refused only in its second pass; the reference is one session loading it. Three sessions loading
// the worst forged file show the block pool's share: its regions serve every thread and are kept.
// Counters: "peak_MiB" (resident memory above the process before the loads), "held_MiB" (resident
// memory above it once they are over), "file_MiB", "loaded" (the loads that loaded).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "memory/block_pool.h"
#include "network/cell_containers.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "persistence/network_stream.h"
#include "tests/persistence/forged_file_limits.h"
#include "tests/persistence/forged_network_files.h"
#include "tests/persistence/largest_network.h"
#include "tests/persistence/saved_bytes.h"

namespace {

using bytes_t = std::vector<char>;
using containers = ai::static_cell_containers;

constexpr double mebibyte = 1024.0 * 1024.0;
constexpr double kibibytes_per_mebibyte = 1024.0;
// The reference file stays this far below the size limit.
constexpr std::size_t reference_margin_bytes = std::size_t{1} << 20;
constexpr std::int32_t reported_forged_segments = 262000;

constexpr int sessions_starting_at_once = 3;

enum class file_case { worst_forged, reported_forged, largest_network, valid_at_the_limit, classifiers_at_the_cap };

// The largest network with the first energy level of its first output cell holding as many values
// as fill the file up to `bytes`.
bytes_t valid_network_of(ai::PC& network, std::size_t bytes) {
    persistence_test::fill_largest_network();
    const std::size_t largest = persistence_test::saved_bytes(network).size();
    auto& level = *containers::operant_outputs->element_at(0)->energy_levels.levels.element_at(0);
    level.resize_values(static_cast<std::int32_t>((bytes - largest) / sizeof(float)));
    return persistence_test::saved_bytes(network);
}

bytes_t make_file(file_case which) {
    persistence::install_network_file_bodies();
    ai::operant_network network;
    switch (which) {
    case file_case::worst_forged:
        return persistence_test::padded_to_the_size_limit(persistence_test::forged_owner_list_file(
            network, persistence_test::segments_at_the_memory_cap(block_pool::block_bytes)));
    case file_case::reported_forged:
        return persistence_test::padded_to_the_size_limit(persistence_test::forged_owner_list_file(network, reported_forged_segments));
    case file_case::largest_network:
        persistence_test::fill_largest_network();
        return persistence_test::saved_bytes(network);
    case file_case::valid_at_the_limit:
        return valid_network_of(network, persistence::largest_network_file_bytes - reference_margin_bytes);
    case file_case::classifiers_at_the_cap:
        return persistence_test::padded_to_the_size_limit(persistence_test::forged_classifier_list_file(
            network, persistence_test::segments_at_the_memory_cap(persistence_test::classifier_item_memory())));
    }
    return {};
}

// The file of each case, written once for the whole run and removed at its end.
class case_files {
public:
    ~case_files() {
        for (const auto& [which, path] : paths_) {
            std::filesystem::remove(path);
        }
    }

    const std::string& file_of(file_case which) {
        auto found = paths_.find(which);
        if (found == paths_.end()) {
            const std::string name = "network_file_memory_bench_" + std::to_string(static_cast<int>(which)) + ".dat";
            const std::string path = (std::filesystem::temp_directory_path() / name).string();
            const bytes_t bytes = make_file(which);
            std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            found = paths_.emplace(which, path).first;
        }
        return found->second;
    }

private:
    std::map<file_case, std::string> paths_;
};

const std::string& file_of(file_case which) {
    static case_files files;
    return files.file_of(which);
}

struct probe_result {
    bool ran = false;
    int loaded = 0;
    double seconds = 0;
    long peak_kib = 0;
    long held_kib = 0;
};

probe_result run_probe(const std::string& file, int sessions) {
    probe_result result;
    const std::string command = std::string(MELVARIS_LOAD_PROBE) + " " + file + " " + std::to_string(sessions);
    FILE* output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return result;
    }
    result.ran = std::fscanf(output, "%d %lf %ld %ld", &result.loaded, &result.seconds, &result.peak_kib, &result.held_kib) == 4;
    result.ran = pclose(output) == 0 && result.ran;
    return result;
}

void load_in_sessions(benchmark::State& state, file_case which, int sessions) {
    const std::string& file = file_of(which);
    probe_result result;
    for (auto _ : state) {
        result = run_probe(file, sessions);
        if (!result.ran) {
            state.SkipWithError("the load probe did not run");
            return;
        }
        state.SetIterationTime(result.seconds);
    }
    state.counters["peak_MiB"] = static_cast<double>(result.peak_kib) / kibibytes_per_mebibyte;
    state.counters["held_MiB"] = static_cast<double>(result.held_kib) / kibibytes_per_mebibyte;
    state.counters["file_MiB"] = static_cast<double>(std::filesystem::file_size(file)) / mebibyte;
    state.counters["loaded"] = result.loaded;
}

void load_file(benchmark::State& state, file_case which) { load_in_sessions(state, which, 1); }

void load_file_reference(benchmark::State& state, file_case which) { load_file(state, which); }

void sessions_at_once(benchmark::State& state, file_case which) { load_in_sessions(state, which, sessions_starting_at_once); }

void sessions_at_once_reference(benchmark::State& state, file_case which) { load_in_sessions(state, which, 1); }

BENCHMARK_CAPTURE(load_file, worst_forged_file_at_the_size_limit, file_case::worst_forged)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_file, reported_forged_file_at_the_size_limit, file_case::reported_forged)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_file, largest_network, file_case::largest_network)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(load_file_reference, valid_network_at_the_size_limit, file_case::valid_at_the_limit)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sessions_at_once, three_sessions_loading_classifiers_at_the_cap, file_case::classifiers_at_the_cap)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sessions_at_once, three_sessions_loading_the_worst_forged_file, file_case::worst_forged)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(sessions_at_once_reference, one_session_loading_classifiers_at_the_cap, file_case::classifiers_at_the_cap)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
