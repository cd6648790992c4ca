#pragma once
// Benchmark support: a network that has learned, made once for every benchmark of the run, and
// directories of their own for the files the benchmarks write, each removed with all it holds.

#include <cstdlib>
#include <filesystem>
#include <string>

#include "persistence/network_file_bodies.h"
#include "tests/network_object/controller_drive.h"

namespace bench_support {

// An empty directory of its own under the temporary directory.
class scratch_directory {
public:
    scratch_directory() {
        std::string pattern = (std::filesystem::temp_directory_path() / "melvaris-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    ~scratch_directory() { std::filesystem::remove_all(path_); }
    scratch_directory(const scratch_directory&) = delete;
    scratch_directory& operator=(const scratch_directory&) = delete;

    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// Steps the controller drives before the network is saved: enough for classifiers in many
// splitters and entries.
constexpr int learning_steps = 400;
constexpr unsigned drive_seed = 15;

// The learned network and its file in a directory of its own.
struct learned_network_file {
    learned_network_file() : drive(drive_seed) {
        persistence::install_network_file_bodies();
        for (int n = 0; n < learning_steps; ++n) {
            drive.step(n);
        }
        drive.net->save_to_file(path.c_str());
        bytes = std::filesystem::file_size(path);
    }

    controller_drive drive;
    scratch_directory directory;
    const std::string path = directory.file("network.dat");
    std::size_t bytes = 0;
};

inline learned_network_file& learned() {
    static learned_network_file file;
    return file;
}

}  // namespace bench_support
