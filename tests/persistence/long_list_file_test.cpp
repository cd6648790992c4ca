// Lists a thousand segments long save and load on a thread whose stack holds the network file's
// bodies nested as deep as the network's structure nests them, and far less than one call for each
// segment of a list: neither the save nor the load may go deeper for a longer list.

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "learned_network.h"
#include "persistence/network_stream.h"
#include "saved_bytes.h"

namespace {

using persistence_test::containers;
using bytes_t = std::vector<char>;

constexpr std::int32_t long_list_segments = 1000;
// A save or load of any network takes less than 16 KiB of stack (27 KiB under the address
// sanitizer); one nesting per segment would take a thousand times close to a kilobyte.
constexpr std::size_t small_stack_bytes = 256 * 1024;

void* run_work(void* work) {
    (*static_cast<std::function<void()>*>(work))();
    return nullptr;
}

// Runs `work` on a new thread with a stack of small_stack_bytes and waits for it to end.
void run_on_a_small_stack(std::function<void()> work) {
    pthread_attr_t attributes;
    ASSERT_EQ(pthread_attr_init(&attributes), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attributes, small_stack_bytes), 0);
    pthread_t thread;
    const int started = pthread_create(&thread, &attributes, run_work, &work);
    pthread_attr_destroy(&attributes);
    ASSERT_EQ(started, 0);
    ASSERT_EQ(pthread_join(thread, nullptr), 0);
}

ai::operant_window_entry& last_operant_window_entry() {
    auto& entries = containers::operant_cells->element_at(0)->window_sums;
    return *entries.element_at(entries.size() - 1);
}

// An owner-pointer list, a classifier list and a value list, each long_list_segments long.
void lengthen_lists() {
    auto& references = last_operant_window_entry().value_groups.group4.assoc_cell_ptrs;
    std::int32_t reference = 0;
    for (std::int32_t segment = 0; segment < long_list_segments; ++segment) {
        for (std::int32_t slot = 0; slot < references.capacity; ++slot) {
            references.emplace_back()->cell = &containers::discriminant_cells->cells[0][0][0][0][reference++ % 4];
        }
    }
    auto& classifiers = persistence_test::busy_splitter().to_operants;
    auto* target = containers::operant_cells->element_at(0)->window_sums.element_at(2);
    while (classifiers.segment_count < long_list_segments) {
        auto* classifier = classifiers.emplace_back();
        classifier->append_initialise();
        classifier->target_entry = target;
    }
    auto& level = *containers::operant_inputs->element_at(0)->energy_levels.levels.element_at(0);
    level.resize_values(long_list_segments * level.values.capacity);
}

using long_list_file = persistence_test::learned_network_test;

TEST_F(long_list_file, saves_and_loads_on_a_small_stack_to_the_same_bytes) {
    lengthen_lists();
    bytes_t saved;
    run_on_a_small_stack([&] { saved = persistence_test::saved_bytes(net); });
    bool loaded = false;
    std::string refusal;
    run_on_a_small_stack([&] { loaded = persistence::load_network_from_bytes(net, saved, refusal); });

    ASSERT_TRUE(loaded) << refusal;
    EXPECT_EQ(last_operant_window_entry().value_groups.group4.assoc_cell_ptrs.segment_count, long_list_segments);
    EXPECT_EQ(persistence_test::busy_splitter().to_operants.segment_count, long_list_segments);
    EXPECT_EQ(persistence_test::saved_bytes(net), saved);
}

}  // namespace
