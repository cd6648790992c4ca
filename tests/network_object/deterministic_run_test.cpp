// The network driven as the controller drives it, twice in one process from the same seed.

#include <gtest/gtest.h>

#include <cstdint>

#include "controller_drive.h"
#include "network_state_walk.h"

namespace {

constexpr unsigned drive_seed = 12345;
constexpr int drive_steps = 80;

struct run_result {
    network_state_walk::state_digest digest;
    float last_action_value;
};

run_result drive_once() {
    controller_drive drive(drive_seed);
    for (int n = 0; n < drive_steps; ++n) {
        drive.step(n);
    }
    return {network_state_walk::digest_network(), drive.action_value};
}

// The digest of the final state of the scripted run. A change of the network's numbers changes it;
// the commit that changes them says why.
constexpr std::uint64_t expected_digest = 0x812cc2869d837d26ull;

TEST(deterministic_run, two_runs_agree_bit_for_bit_store_only_finite_values_and_learn) {
    const run_result first = drive_once();
    const run_result second = drive_once();
    EXPECT_EQ(first.digest.value, second.digest.value);
    EXPECT_EQ(first.last_action_value, second.last_action_value);
    EXPECT_EQ(first.digest.non_finite_floats, 0);
    EXPECT_GT(first.digest.classifiers, 0) << "the learning passes created classifiers";
    EXPECT_EQ(first.digest.value, expected_digest) << std::hex << "digest 0x" << first.digest.value;
}

}  // namespace
