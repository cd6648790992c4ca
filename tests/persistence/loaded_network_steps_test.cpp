// A loaded network takes the controller's steps: the passes use every link and count the load
// restored. The hand-filled learned network, loaded from its file, runs learning steps and then
// prediction steps, and the network the steps leave saves to a file that loads again (so the
// classifiers the learning created have their targets too).

#include <gtest/gtest.h>

#include <string>

#include "learned_network.h"
#include "persistence/network_stream.h"
#include "platform/random15.h"
#include "saved_bytes.h"
#include "tests/network_object/network_drive.h"
#include "tests/network_object/network_state_walk.h"

namespace {

constexpr unsigned drive_seed = 25;
// Two decisions in each mode: the steps decide at 0, 4, 8 and 12.
constexpr int learning_steps = 8;
constexpr int prediction_steps = 8;

using loaded_network_steps = persistence_test::learned_network_test;

TEST_F(loaded_network_steps, the_learned_network_runs_learning_and_prediction_steps_and_saves_again) {
    ASSERT_TRUE(persistence::load_network_from_bytes(net, persistence_test::saved_bytes(net)));
    const network_state_walk::state_digest loaded = network_state_walk::digest_network();
    platform::seed_random15(drive_seed);
    network_drive drive(net);

    for (int n = 0; n < learning_steps; ++n) {
        drive.step(n, drive_mode::learning);
    }
    const network_state_walk::state_digest learned = network_state_walk::digest_network();
    for (int n = learning_steps; n < learning_steps + prediction_steps; ++n) {
        drive.step(n, drive_mode::prediction);
    }

    EXPECT_NE(learned.value, loaded.value);
    EXPECT_GE(learned.classifiers, loaded.classifiers);
    EXPECT_NE(network_state_walk::digest_network().value, learned.value);
    std::string refusal;
    EXPECT_TRUE(persistence::load_network_from_bytes(net, persistence_test::saved_bytes(net), refusal)) << refusal;
}

}  // namespace
