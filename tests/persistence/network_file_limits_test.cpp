// The bounds a load sets on its file: the networks at the edges of what this program makes load
// whole, the largest far below the size a load reads at all; a file above that size is refused
// before it is read, and a stream without an end once it has handed over that much.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "largest_network.h"
#include "network/cell_containers.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "persistence/network_stream.h"
#include "saved_bytes.h"
#include "scratch_directory.h"

namespace {

using bytes_t = std::vector<char>;
using containers = ai::static_cell_containers;

// How far the largest network's file stays below the size a load reads.
constexpr std::size_t size_limit_margin = 8;

class network_file_limits : public testing::Test {
protected:
    network_file_limits() { persistence::install_network_file_bodies(); }

    void expect_fresh_network() {
        EXPECT_EQ(containers::input_count(), 0);
        EXPECT_EQ(containers::output_count(), 0);
        EXPECT_EQ(containers::operant_count(), 0);
    }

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

TEST_F(network_file_limits, the_largest_network_saves_to_far_less_than_a_load_reads) {
    persistence_test::fill_largest_network();
    EXPECT_LE(persistence_test::saved_bytes(net).size() * size_limit_margin, persistence::largest_network_file_bytes);
}

const char* const larger_than_any_network = "the file is larger than any network this program makes";

// A file of zero bytes of `length`, which takes no room on the disk, and why it is refused.
struct zero_file_case {
    const char* name;
    std::uintmax_t length;
    bool read;
    const char* refusal;
};

const zero_file_case zero_files[] = {
    {"one_byte_above_the_limit_is_refused_unread", persistence::largest_network_file_bytes + 1, false,
     larger_than_any_network},
    {"at_the_limit_is_read", persistence::largest_network_file_bytes, true,
     "the file does not begin with the archive's signature"},
};

class zero_file : public network_file_limits, public testing::WithParamInterface<zero_file_case> {};

TEST_P(zero_file, leaves_a_fresh_network) {
    persistence_test::scratch_directory directory;
    const std::string file = directory.file("zeros.dat");
    std::ofstream{file};
    std::filesystem::resize_file(file, GetParam().length);
    std::ifstream stream(file, std::ios::binary);
    std::string refusal;

    EXPECT_FALSE(persistence::load_network_from_stream(net, stream, refusal));

    EXPECT_EQ(refusal, GetParam().refusal);
    expect_fresh_network();
    EXPECT_EQ(stream.eof(), GetParam().read);
    if (!GetParam().read) {
        EXPECT_EQ(stream.tellg(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(network_file_limits, zero_file, testing::ValuesIn(zero_files),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(network_file_limits, a_stream_without_end_is_refused_once_past_the_limit) {
    std::ifstream endless("/dev/zero", std::ios::binary);
    ASSERT_TRUE(endless.is_open());
    std::string refusal;

    EXPECT_FALSE(persistence::load_network_from_stream(net, endless, refusal));

    EXPECT_EQ(refusal, larger_than_any_network);
    expect_fresh_network();
    EXPECT_TRUE(endless.good());
}

}  // namespace
