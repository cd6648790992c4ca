// Loads one network file as a server starting in its directory does, and prints what the load took:
//   <1 when loaded, 0 when refused> <seconds> <peak resident KiB above the process before the load>
// Run as a fresh process for each file (network_file_memory_bench does), so that the peak is the
// load's own and no memory an earlier load freed is reused unseen.
//   network_file_load_probe <network file>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "memory/memory_manager.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"

namespace {

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <network file>\n", argv[0]);
        return 2;
    }
    memory_manager::startup();
    persistence::install_network_file_bodies();
    auto* network = new ai::operant_network();
    const long fresh_kib = peak_resident_kib();
    const auto start = std::chrono::steady_clock::now();
    const bool loaded = network->load_from_file(argv[1]);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%d %.6f %ld\n", loaded ? 1 : 0, took.count(), peak_resident_kib() - fresh_kib);
    return 0;
}
