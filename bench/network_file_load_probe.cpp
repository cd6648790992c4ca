// Loads one network file as servers starting in its directory do, and prints what the loads took:
//   <loads that loaded> <seconds> <peak resident KiB above the process before the loads>
//   <resident KiB above the process before the loads, once they are over>
// Each of <sessions> threads (1 when not given), started at once, loads the file as a simulator
// session's new server object does: in its own thread, one session after the other, each replacing
// the network that the one before left.
// Run as a fresh process for each measurement (network_file_memory_bench does), so that the peak is
// the loads' own and no memory an earlier load freed is reused unseen.
//   network_file_load_probe <network file> [<sessions>]
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "memory/memory_manager.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "tests/persistence/resident_memory.h"

namespace {

constexpr std::size_t bytes_per_kib = 1024;

long peak_resident_kib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

long resident_kib() { return static_cast<long>(persistence_test::resident_bytes() / bytes_per_kib); }

// The network of the server object, which one session at a time replaces, as the server's command
// lock lets it. A session's thread lives on after its load until every session has loaded, as a
// simulator's session goes on after its start.
class sessions {
public:
    sessions(const char* file, int count) : file_(file), count_(count), network_(std::make_unique<ai::operant_network>()) {}

    void run_one() {
        load_as_a_new_server_object();
        std::unique_lock<std::mutex> lock(progress_);
        ++sessions_loaded_;
        every_session_loaded_.notify_all();
        every_session_loaded_.wait(lock, [this] { return sessions_loaded_ == count_; });
    }

    int loaded() const { return loaded_; }

private:
    void load_as_a_new_server_object() {
        const std::lock_guard<std::mutex> command_lock(command_lock_);
        network_.reset();
        network_ = std::make_unique<ai::operant_network>();
        if (network_->load_from_file(file_)) {
            ++loaded_;
        }
    }

    const char* file_;
    const int count_;
    std::mutex command_lock_;
    std::unique_ptr<ai::operant_network> network_;
    std::atomic<int> loaded_{0};
    std::mutex progress_;
    std::condition_variable every_session_loaded_;
    int sessions_loaded_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: %s <network file> [<sessions>]\n", argv[0]);
        return 2;
    }
    const int session_count = argc == 3 ? std::atoi(argv[2]) : 1;
    memory_manager::startup();
    persistence::install_network_file_bodies();
    sessions server(argv[1], session_count);
    const long fresh_peak_kib = peak_resident_kib();
    const long fresh_kib = resident_kib();
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> threads;
    for (int session = 0; session < session_count; ++session) {
        threads.emplace_back([&server] { server.run_one(); });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::printf("%d %.6f %ld %ld\n", server.loaded(), took.count(), peak_resident_kib() - fresh_peak_kib,
                resident_kib() - fresh_kib);
    return 0;
}
