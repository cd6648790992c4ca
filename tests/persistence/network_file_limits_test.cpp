// The bounds a load sets on its file: the networks at the edges of what this program makes load
// whole, the sparsest taking the most segment memory per byte of its file.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "largest_network.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "persistence/network_stream.h"
#include "saved_bytes.h"

namespace {

using bytes_t = std::vector<char>;

class network_file_limits : public testing::Test {
protected:
    network_file_limits() { persistence::install_network_file_bodies(); }

    ai::operant_network net;
};

struct edge_network_case {
    const char* name;
    void (*fill)();
};

const edge_network_case edge_networks[] = {
    {"the_largest_network", persistence_test::fill_largest_network},
    {"the_sparsest_network", persistence_test::fill_sparsest_network},
};

class edge_network : public network_file_limits, public testing::WithParamInterface<edge_network_case> {};

TEST_P(edge_network, loads_and_saves_to_the_bytes_it_was_loaded_from) {
    GetParam().fill();
    const bytes_t bytes = persistence_test::saved_bytes(net);
    std::string refusal;
    ASSERT_TRUE(persistence::load_network_from_bytes(net, bytes, refusal)) << refusal;
    EXPECT_EQ(persistence_test::saved_bytes(net), bytes);
}

INSTANTIATE_TEST_SUITE_P(network_file_limits, edge_network, testing::ValuesIn(edge_networks),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
