#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "learned_network.h"
#include "memory/allocation_mode.h"
#include "memory/block_pool.h"
#include "persistence/network_stream.h"
#include "saved_bytes.h"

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
