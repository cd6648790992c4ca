// A load that a file's damage stops only after it made everything the file announced gives that
// memory back to the system once it is refused. The heap keeps what a thread frees for that
// thread's later requests; sessions that each load such a file in a thread of their own, a thread
// that lives on afterwards as a simulator's session does, would otherwise each keep a load's worth.

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "forged_file_limits.h"
#include "forged_network_files.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/load_session.h"
#include "persistence/network_file_bodies.h"
#include "persistence/network_stream.h"
#include "platform/compiler_features.h"
#include "resident_memory.h"

namespace {

// The sanitizers' allocators hold freed memory back on purpose, to catch late uses of it; there the
// sessions' loads are only checked for what they refuse.
#if ADDRESS_SANITIZER_BUILD || defined(__SANITIZE_THREAD__)
constexpr bool allocator_holds_freed_memory = true;
#else
constexpr bool allocator_holds_freed_memory = false;
#endif

constexpr int sessions_at_once = 3;
// What the sessions may leave resident once they are over: a quarter of what one load made.
constexpr std::size_t most_memory_held = persistence::load_session::most_segment_memory / 4;

// Threads that each load `bytes` into `network`, one load after the other as the network lock lets
// them, and end only once every one of them has loaded.
class sessions {
public:
    sessions(ai::PC& network, const std::vector<char>& bytes) : network_(network), bytes_(bytes) {}

    void run(int count) {
        std::vector<std::thread> threads;
        for (int session = 0; session < count; ++session) {
            threads.emplace_back([this, count] { run_one(count); });
        }
        for (auto& thread : threads) {
            thread.join();
        }
    }

    const std::vector<std::string>& refusals() const { return refusals_; }

private:
    void run_one(int count) {
        std::string refusal;
        const bool loaded = persistence::load_network_from_bytes(network_, bytes_, refusal);
        std::unique_lock<std::mutex> lock(progress_);
        refusals_.push_back(loaded ? "loaded" : refusal);
        every_session_loaded_.notify_all();
        every_session_loaded_.wait(lock, [this, count] { return static_cast<int>(refusals_.size()) == count; });
    }

    ai::PC& network_;
    const std::vector<char>& bytes_;
    std::mutex progress_;
    std::condition_variable every_session_loaded_;
    std::vector<std::string> refusals_;
};

TEST(refused_load_memory, sessions_that_load_a_file_refused_at_the_memory_cap_leave_the_memory_resident_as_it_was) {
    persistence::install_network_file_bodies();
    ai::operant_network network;
    const std::vector<char> forged = persistence_test::padded_to_the_size_limit(persistence_test::forged_classifier_list_file(
        network, persistence_test::segments_at_the_memory_cap(persistence_test::classifier_item_memory())));
    sessions loads(network, forged);
    const std::size_t before = persistence_test::resident_bytes();
    loads.run(sessions_at_once);
    const std::size_t after = persistence_test::resident_bytes();

    EXPECT_EQ(loads.refusals(), std::vector<std::string>(sessions_at_once, "a classifier has no target"));
    if (!allocator_holds_freed_memory) {
        EXPECT_LT(after, before + most_memory_held) << "resident before the loads: " << before << " bytes";
    }
}

}  // namespace
