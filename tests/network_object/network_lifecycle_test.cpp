/*
 * Tests the life of the single operant_network: its four static containers are created with it and
 * released with it, and a second instance is refused while one lives. Further tests check how
 * sizing fills and refuses counts, how file names carry the parameters, how sizing waits on the
 * shared lock, and which floating-point environment construction and the passes set on their
 * thread. The containers are static, so each test makes its own network and lets it die before the
 * next begins.
 */
#include "network_object/operant_quorin1_with_echolines_ct.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "memory/myFlexiSemaphore_instance.h"
#include "network_object/single_network_rule.h"
#include "platform/float_control.h"

namespace {

using network = ai::operant_network;

// Gathers each element's index in the container's order, so tests can compare the index sequences.
template <class List>
std::vector<std::int32_t> indices_of(List& list) {
    std::vector<std::int32_t> indices;
    list.for_each_element([&](auto& element) { indices.push_back(element.index); });
    return indices;
}

// The inner block ends the network's life before the final checks, which see the static container
// pointers null again.
TEST(network_lifecycle, construction_makes_four_empty_containers_and_destruction_releases_them) {
    {
        network net;
        EXPECT_NE(network::operant_inputs, nullptr);
        EXPECT_NE(network::operant_outputs, nullptr);
        EXPECT_NE(network::discriminant_cells, nullptr);
        EXPECT_NE(network::operant_cells, nullptr);
        EXPECT_EQ(network::input_count(), 0);
        EXPECT_EQ(net.params[0], 0);
        EXPECT_EQ(net.params[1], 0);
    }
    EXPECT_EQ(network::operant_inputs, nullptr);
    EXPECT_EQ(network::discriminant_cells, nullptr);
}

// The first network lives in a unique_ptr so the test can end its life partway. The refused
// construction throws second_network_refused, and once the first is gone a new one is accepted.
TEST(network_lifecycle, a_second_network_object_is_refused_while_one_lives) {
    auto first = std::make_unique<network>();
    first->set_input_count(3);
    EXPECT_THROW(network second, ai::second_network_refused);
    EXPECT_EQ(network::input_count(), 3) << "the refused construction leaves the living network's cells";
    first.reset();
    EXPECT_NO_THROW(network again);
}

TEST(network_lifecycle, a_fresh_network_is_sized_as_the_controller_sizes_it) {
    network net;
    net.set_input_count(3);
    net.set_output_count(1);
    net.init_operant_cell();
    EXPECT_EQ(indices_of(*network::operant_inputs), (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_EQ(indices_of(*network::operant_outputs), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(indices_of(*network::operant_cells), (std::vector<std::int32_t>{0}));
    // After a shrink to one cell and a growth to four, the indices read 0 to 3 without gaps.
    net.resize_input_cells(1);
    net.resize_input_cells(4);
    EXPECT_EQ(indices_of(*network::operant_inputs), (std::vector<std::int32_t>{0, 1, 2, 3}));
}

// A count of -1 inputs and one of 5 outputs both throw std::out_of_range. The input count stays at
// 2 after the failure, and set_param(1, 2) is refused as well.
TEST(network_lifecycle, sizing_refuses_counts_the_association_array_cannot_address) {
    network net;
    net.set_input_count(2);
    EXPECT_THROW(net.set_input_count(-1), std::out_of_range);
    EXPECT_THROW(net.set_output_count(5), std::out_of_range);
    EXPECT_EQ(network::input_count(), 2);
    EXPECT_THROW(net.set_param(1, 2), std::out_of_range);
}

// The name carries params 0 and 1 (0_0 by default, 30_6 once set). The intermediate class's
// version writes the same numbers with a c prefix, and the quorin_1_net_ct version leaves the
// parameters out.
TEST(network_lifecycle, file_names_carry_the_parameters) {
    network net;
    EXPECT_EQ(net.get_file_name(), "net_o_0_0_4_insightful_operant_7.dat");
    net.set_param(30, 0);
    net.set_param(6, 1);
    EXPECT_EQ(net.get_file_name(), "net_o_30_6_4_insightful_operant_7.dat");
    EXPECT_EQ(net.ai::quorin_1_with_echolines_ct<ai::PC>::get_file_name(), "net_c_30_6_4_insightful_operant_7.dat");
    EXPECT_EQ(net.ai::quorin_1_net_ct<ai::PC>::get_file_name(), "net_4_insightful_operant_7.dat");
}

// The main thread holds the lock, yet its own sizing call still returns, which shows the lock
// nests. The other thread's call blocks until unlock; the 50 ms sleep gives it time to finish if
// it were not blocked.
TEST(network_lifecycle, sizing_nests_the_lock_and_waits_while_another_thread_holds_it) {
    network net;
    myFlexiSemaphore_instance.lock();
    net.set_input_count(2);
    std::atomic<bool> sized{false};
    std::thread other([&] {
        net.set_input_count(3);
        sized = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(sized) << "sizing from another thread waits for the lock";
    myFlexiSemaphore_instance.unlock();
    other.join();
    EXPECT_TRUE(sized);
    EXPECT_EQ(network::input_count(), 3);
}

// The environment of a thread that never set it: the C run time's defaults.
void reset_float_environment() {
    using namespace platform;
    // Clearing flush-to-zero and denormals-are-zero and widening x87 precision means the checks
    // below pass only if the network sets these bits itself.
    update_sse_control(0, sse_control::flush_to_zero | sse_control::denormals_are_zero);
    update_x87_control_word(x87_control::precision_64_bits, x87_control::precision_field);
}

// Expects flush-to-zero and denormals-are-zero on, every SSE exception masked, round to nearest,
// x87 precision at 24 bits and every x87 exception masked.
void expect_network_float_environment(std::uint32_t sse, std::uint16_t x87) {
    using namespace platform;
    EXPECT_EQ(sse & (sse_control::flush_to_zero | sse_control::denormals_are_zero),
              sse_control::flush_to_zero | sse_control::denormals_are_zero);
    EXPECT_EQ(sse & sse_control::exception_masks, sse_control::exception_masks);
    EXPECT_EQ(sse & sse_control::rounding_field, sse_control::round_to_nearest);
    EXPECT_EQ(x87 & x87_control::precision_field, x87_control::precision_24_bits);
    EXPECT_EQ(x87 & x87_control::exception_masks, x87_control::exception_masks);
}

TEST(network_lifecycle, construction_sets_the_floating_point_environment_of_its_thread) {
    std::uint32_t sse = 0;
    std::uint16_t x87 = 0;
    // Control words belong to each thread, so construction runs on a new thread and the words are
    // read inside it, before the thread ends.
    std::thread constructing([&] {
        reset_float_environment();
        network net;
        sse = platform::read_sse_control();
        x87 = platform::read_x87_control_word();
    });
    constructing.join();
    expect_network_float_environment(sse, x87);
}

TEST(network_lifecycle, the_passes_set_the_floating_point_environment_of_the_thread_that_runs_them) {
    network net;
    net.set_input_count(3);
    net.set_output_count(1);
    net.init_operant_cell();
    // The controller's output selection can be the first network computation of a new client
    // thread (a recovery step runs no step pass).
    const struct {
        const char* name;
        // A pointer to a member function, so one loop can run either pass on a fresh thread.
        void (network::*pass)();
    } first_computations[] = {{"step pass", &network::run_step}, {"output selection", &network::select_outputs}};
    for (const auto& first : first_computations) {
        std::uint32_t sse = 0;
        std::uint16_t x87 = 0;
        // Each pass runs on a new thread whose environment was reset first, so that pass alone
        // must set the environment.
        std::thread reconnected_client([&] {
            reset_float_environment();
            (net.*first.pass)();
            sse = platform::read_sse_control();
            x87 = platform::read_x87_control_word();
        });
        reconnected_client.join();
        SCOPED_TRACE(first.name);
        expect_network_float_environment(sse, x87);
    }
}

}  // namespace
