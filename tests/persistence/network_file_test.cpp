#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "learned_network.h"
#include "memory/allocation_mode.h"
#include "persistence/network_stream.h"
#include "platform/last_error.h"
#include "scratch_directory.h"
#include "tests/memory/pool_block_probe.h"
#include "tests/platform/child_process.h"
#include "tests/platform/durable_file_faults.h"

namespace {

using persistence_test::containers;

// The names in `directory`, sorted: a save leaves no temporary file behind.
std::vector<std::string> names_in(const persistence_test::scratch_directory& directory) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(directory.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class network_file_test : public persistence_test::learned_network_test {
protected:
    persistence_test::scratch_directory directory;
    const std::string file = directory.file("network.dat");
};

TEST_F(network_file_test, a_saved_file_loads_back_with_its_sizes_and_indices) {
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    containers::resize_input_cells(1);

    ASSERT_TRUE(net.load_from_file(file.c_str()));

    EXPECT_EQ(containers::input_count(), 3);
    EXPECT_EQ(containers::output_count(), 1);
    EXPECT_EQ(containers::operant_count(), 1);
    EXPECT_EQ(containers::operant_inputs->element_at(2)->index, 2);
    EXPECT_EQ(persistence_test::busy_splitter().to_operants.size(), persistence_test::long_classifier_list_length());
}

TEST_F(network_file_test, the_default_name_carries_the_parameters_and_lies_in_the_working_directory) {
    net.set_param(30, 0);
    net.set_param(6, 1);
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(directory.path());
    const bool saved = net.save_to_file(nullptr).saved;
    const bool loaded = net.load_from_file(nullptr);
    std::filesystem::current_path(before);

    EXPECT_TRUE(saved);
    EXPECT_TRUE(loaded);
    EXPECT_TRUE(std::filesystem::exists(directory.file("net_o_30_6_4_insightful_operant_7.dat")));
}

TEST_F(network_file_test, links_point_at_the_loaded_counterparts_of_their_objects) {
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    ASSERT_TRUE(net.load_from_file(file.c_str()));

    auto& busy = persistence_test::busy_splitter();
    EXPECT_EQ(busy.to_operants.element_at(0)->target_entry, containers::operant_cells->element_at(0)->window_sums.element_at(2));
    EXPECT_EQ(busy.to_operants.back()->target_entry, containers::operant_cells->element_at(0)->window_sums.element_at(2));
    EXPECT_EQ(busy.to_inputs.element_at(0)->target_entry, containers::operant_inputs->element_at(1)->window_sums.element_at(3));
    auto& entry = *containers::operant_outputs->element_at(0)->echolines.assoc_lines[1].element_at(2);
    EXPECT_EQ(entry.to_operants.element_at(0)->target_entry, containers::operant_cells->element_at(0)->window_sums.element_at(2));
    EXPECT_EQ(busy.to_operants.last->prev, busy.to_operants.first);
    EXPECT_EQ(busy.to_operants.first->prev, nullptr);
}

TEST_F(network_file_test, fields_the_file_does_not_hold_keep_their_construction_values) {
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    containers::operant_inputs->element_at(0)->classifier.class_activations[0] = 5.0f;
    ASSERT_TRUE(net.load_from_file(file.c_str()));

    ai::input_element& input = *containers::operant_inputs->element_at(0);
    EXPECT_EQ(input.energy_levels.levels.cached_index, -1);
    EXPECT_EQ(input.energy_levels.levels.element_at(0)->value, 0.0f);
    EXPECT_EQ(input.classifier.class_activations[0], 0.0f);
}

TEST_F(network_file_test, association_references_are_read_into_pool_blocks_and_linked_back) {
    auto& references = containers::operant_cells->element_at(0)->window_sums.element_at(1)->value_groups.group4.assoc_cell_ptrs;
    const std::int32_t count = references.capacity + 1;
    for (std::int32_t i = 0; i < count; ++i) {
        references.emplace_back()->cell = &containers::discriminant_cells->cells[i % 4][0][1][2][3];
    }
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    ASSERT_TRUE(net.load_from_file(file.c_str()));

    auto& loaded = containers::operant_cells->element_at(0)->window_sums.element_at(1)->value_groups.group4.assoc_cell_ptrs;
    ASSERT_EQ(loaded.size(), count);
    for (auto* item = loaded.first; item != nullptr; item = item->next) {
        EXPECT_TRUE(is_pool_block(item));
        EXPECT_EQ(item->segment.owner, &loaded);
    }
    EXPECT_EQ(loaded.element_at(count - 1)->cell, &containers::discriminant_cells->cells[(count - 1) % 4][0][1][2][3]);
    EXPECT_FALSE(is_pool_block(containers::operant_cells->element_at(0)->history_ring.first));
    const allocation_mode& mode = allocation_mode::current();
    EXPECT_EQ(mode.use_pool + mode.keep_pool + mode.pool_block_bits + mode.load_pool_bits, 0);
}

// What stands under the name of a saved network's file when it is loaded, and the reason the load
// gives for leaving a fresh network: the system's text, or why the file's content was refused.
struct unloadable_file_case {
    const char* name;
    void (*make)(const std::string& file);
    const char* refusal;
};

const unloadable_file_case unloadable_files[] = {
    {"nothing", [](const std::string& file) { std::filesystem::remove(file); }, "No such file or directory"},
    {"a_directory",
     [](const std::string& file) {
         std::filesystem::remove(file);
         std::filesystem::create_directory(file);
     },
     "Is a directory"},
    {"an_empty_file", [](const std::string& file) { std::filesystem::resize_file(file, 0); }, "the file is empty"},
    {"the_file_cut_to_1000_bytes", [](const std::string& file) { std::filesystem::resize_file(file, 1000); },
     "the file ends before its network does"},
    {"the_file_with_zeros_after_it_past_the_size_a_load_reads",
     [](const std::string& file) { std::filesystem::resize_file(file, persistence::largest_network_file_bytes + 1); },
     "the file is larger than any network this program makes"},
};

class unloadable_file : public network_file_test, public testing::WithParamInterface<unloadable_file_case> {};

TEST_P(unloadable_file, leaves_a_fresh_network_and_says_why) {
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    GetParam().make(file);
    std::string refusal;

    EXPECT_FALSE(net.load_from_file(file.c_str(), refusal));

    EXPECT_EQ(refusal, GetParam().refusal);
    EXPECT_EQ(containers::input_count(), 0);
    EXPECT_NE(containers::discriminant_cells, nullptr);
}

INSTANTIATE_TEST_SUITE_P(network_file, unloadable_file, testing::ValuesIn(unloadable_files),
                         [](const auto& row) { return std::string(row.param.name); });

// A network file that the stream cannot open, though it is there and holds a network: the load
// gives the system's reason. Each row shuts the file away in a child process of its own.
struct unopenable_file_case {
    const char* name;
    // Run in the child before the load; false when the file could not be shut away.
    bool (*shut_away)(const std::string& file);
    const char* refusal;
    // The child becomes another user, which only root may.
    bool as_another_user;
};

// Not root, so that the file's permission bits hold.
constexpr uid_t reader_without_permission = 4243;

// Every descriptor below the limit, this low, is taken before the load.
constexpr rlim_t descriptor_limit = 16;

const unopenable_file_case unopenable_files[] = {
    {"to_a_user_without_permission",
     [](const std::string& file) {
         // The directory stays open to him: only the file's own bits refuse him.
         const std::string directory = std::filesystem::path(file).parent_path().string();
         return ::chmod(directory.c_str(), 0755) == 0 && ::chmod(file.c_str(), 0600) == 0 &&
                platform_test::becomeUser(reader_without_permission, reader_without_permission);
     },
     "Permission denied", true},
    {"with_every_descriptor_in_use",
     [](const std::string&) {
         const rlimit limit{descriptor_limit, descriptor_limit};
         if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return false;
         int taken = 0;
         while (taken >= 0) taken = ::dup(STDIN_FILENO);
         return errno == EMFILE;
     },
     "Too many open files", false},
};

class unopenable_file : public network_file_test, public testing::WithParamInterface<unopenable_file_case> {};

TEST_P(unopenable_file, leaves_a_fresh_network_and_gives_the_systems_reason) {
    if (GetParam().as_another_user && !platform_test::mayBecomeAnotherUser()) {
        GTEST_SKIP() << "only root may become another user";
    }
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);

    const std::string refusal = platform_test::textFromChild([&] {
        // A first load, as at the server's start, shows that the file itself is sound (and leaves
        // the sanitizers' checks of the load's path nothing to open once descriptors run out).
        if (!net.load_from_file(file.c_str())) return std::string("the file did not load before it was shut away");
        if (!GetParam().shut_away(file)) return std::string("the file could not be shut away");
        std::string refused_for;
        if (net.load_from_file(file.c_str(), refused_for)) return std::string("the file was loaded");
        if (containers::input_count() != 0) return std::string("the network is not fresh");
        return refused_for;
    });

    EXPECT_EQ(refusal, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(network_file, unopenable_file, testing::ValuesIn(unopenable_files),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(network_file_test, a_save_that_cannot_write_reports_and_keeps_the_old_file) {
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    const std::vector<char> old_file = persistence_test::file_contents(file);
    containers::operant_cells->element_at(0)->value = ai::cell_value(99.0f, 1.0f);

    platform_test::durableStepsRecorded disk;
    disk.fail(platform_test::step::write, ENOSPC);
    const ai::network_save_outcome outcome = net.save_to_file(file.c_str());

    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.file_replaced);
    EXPECT_NE(outcome.failure.find(file + " could not be written: " + platform::error_text(ENOSPC)), std::string::npos)
        << outcome.failure;
    EXPECT_EQ(persistence_test::file_contents(file), old_file);
    EXPECT_EQ(names_in(directory), std::vector<std::string>{"network.dat"});
}

// The new file is in place and loads, but the rename may not have reached the disk: the save
// says so and does not count as done.
TEST_F(network_file_test, a_save_whose_directory_flush_fails_reports_the_new_file_in_place_but_not_known_on_disk) {
    containers::operant_cells->element_at(0)->value = ai::cell_value(99.0f, 1.0f);

    platform_test::durableStepsRecorded disk;
    disk.fail(platform_test::step::flushDirectory, EIO);
    const ai::network_save_outcome outcome = net.save_to_file(file.c_str());

    EXPECT_FALSE(outcome.saved);
    EXPECT_TRUE(outcome.file_replaced);
    EXPECT_NE(outcome.failure.find(file + " holds the new network, but its directory could not be flushed to disk: " +
                                   platform::error_text(EIO)),
              std::string::npos)
        << outcome.failure;
    ASSERT_TRUE(net.load_from_file(file.c_str()));
    EXPECT_EQ(containers::operant_cells->element_at(0)->value.sum, 99.0f);
}

TEST_F(network_file_test, a_save_whose_archive_fails_reports_and_keeps_the_old_file) {
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    const std::vector<char> old_file = persistence_test::file_contents(file);
    ai::install_network_file_access(nullptr);
    containers::operant_cells->element_at(0)->value = ai::cell_value(99.0f, 1.0f);

    const ai::network_save_outcome outcome = net.save_to_file(file.c_str());
    persistence::install_network_file_bodies();

    EXPECT_FALSE(outcome.saved);
    EXPECT_FALSE(outcome.failure.empty());
    EXPECT_EQ(persistence_test::file_contents(file), old_file);
}

TEST_F(network_file_test, saving_twice_gives_identical_files) {
    const std::string second = directory.file("second.dat");
    ASSERT_TRUE(net.save_to_file(file.c_str()).saved);
    ASSERT_TRUE(net.save_to_file(second.c_str()).saved);
    EXPECT_EQ(persistence_test::file_contents(file), persistence_test::file_contents(second));
    EXPECT_EQ(names_in(directory), (std::vector<std::string>{"network.dat", "second.dat"}));
}

}  // namespace
