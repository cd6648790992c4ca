#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "learned_network.h"
#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "persistence/network_stream.h"
#include "saved_bytes.h"
#include "scratch_directory.h"
#include "tests/network_object/controller_drive.h"

namespace {

using persistence_test::containers;

using network_file_round_trip = persistence_test::learned_network_test;

TEST_F(network_file_round_trip, saving_twice_gives_identical_bytes) {
    EXPECT_EQ(persistence_test::saved_bytes(net), persistence_test::saved_bytes(net));
}

TEST_F(network_file_round_trip, a_loaded_network_saves_to_the_bytes_it_was_loaded_from) {
    const std::vector<char> bytes = persistence_test::saved_bytes(net);
    ASSERT_TRUE(persistence::load_network_from_bytes(net, bytes));
    EXPECT_EQ(persistence_test::saved_bytes(net), bytes);
}

}  // namespace

// A network that learned through the passes, as the controller drives them: its classifiers target
// the first window entry of a list too, which shares its address with the list item holding it.
TEST(network_file_round_trip_of_a_driven_network, loads_and_saves_to_the_bytes_it_was_loaded_from) {
    persistence::install_network_file_bodies();
    controller_drive drive(15);
    for (int n = 0; n < 40; ++n) {
        drive.step(n);
    }
    const std::vector<char> bytes = persistence_test::saved_bytes(*drive.net);
    ASSERT_TRUE(persistence::load_network_from_bytes(*drive.net, bytes));
    EXPECT_EQ(persistence_test::saved_bytes(*drive.net), bytes);
}

// The network files of the fuzz corpus that this program saved, from a fresh network to one with
// lists longer than a segment: each loads and saves to the bytes it was loaded from.
class network_file_round_trip_of_the_fuzz_corpus : public testing::TestWithParam<const char*> {};

TEST_P(network_file_round_trip_of_the_fuzz_corpus, loads_and_saves_to_the_bytes_it_was_loaded_from) {
    persistence::install_network_file_bodies();
    ai::operant_network net;
    const std::vector<char> bytes = persistence_test::file_contents(std::string(NETWORK_FILE_FUZZ_CORPUS) + "/" + GetParam());
    ASSERT_FALSE(bytes.empty());
    ASSERT_TRUE(persistence::load_network_from_bytes(net, bytes));
    EXPECT_EQ(persistence_test::saved_bytes(net), bytes);
}

INSTANTIATE_TEST_SUITE_P(saved_networks, network_file_round_trip_of_the_fuzz_corpus,
                         testing::Values("fresh_network", "network_after_400_steps", "network_with_lists_longer_than_a_segment"),
                         [](const auto& row) { return std::string(row.param); });

// The network of a 200-step run with one classifier's target nulled, as a user's file could hold it:
// refused for that, with a fresh network left.
TEST(network_file_of_the_fuzz_corpus, a_network_with_a_classifier_without_a_target_is_refused_for_it) {
    persistence::install_network_file_bodies();
    ai::operant_network net;
    const std::vector<char> bytes = persistence_test::file_contents(std::string(NETWORK_FILE_FUZZ_CORPUS) +
                                                                    "/network_after_200_steps_with_a_classifier_without_a_target");
    ASSERT_FALSE(bytes.empty());
    std::string refusal;
    EXPECT_FALSE(persistence::load_network_from_bytes(net, bytes, refusal));
    EXPECT_EQ(refusal, "a classifier has no target");
    EXPECT_EQ(containers::input_count(), 0);
}
