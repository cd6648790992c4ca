#include <gtest/gtest.h>

#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "forged_network_files.h"
#include "learned_network.h"
#include "memory/allocation_mode.h"
#include "memory/myFlexiSemaphore_instance.h"
#include "persistence/load_session.h"
#include "persistence/network_stream.h"
#include "saved_bytes.h"

namespace {

using persistence_test::containers;
using persistence_test::read_at;
using persistence_test::write_at;
using bytes_t = std::vector<char>;

// Marks in the learned network's first long value list, in the list after it (the next level's
// values), and in the window entry whose owner-pointer list is the last list of the first pass,
// found again in the file's bytes.
constexpr float first_value_mark = 12345.5f;
constexpr float last_value_mark = 54321.5f;
constexpr float next_list_mark = 23456.5f;
constexpr float last_owner_list_mark = 34567.5f;
constexpr char archive_signature[] = "serialization::archive";
// Bytes of a pointer record: the class number, then the object number.
constexpr std::size_t class_number_bytes = 2;
constexpr std::size_t pointer_record_bytes = class_number_bytes + 4;
// What a null pointer is written as: the class number -1.
const bytes_t null_pointer_tag = {'\xff', '\xff'};

ai::operant_input_energy_level_struct::value_list& value_list_of_level(std::int32_t level) {
    return containers::operant_inputs->element_at(0)->energy_levels.levels.element_at(level)->values;
}

ai::operant_input_energy_level_struct::value_list& long_value_list() { return value_list_of_level(0); }

// The last window entry of the operant element: its owner-pointer list (empty) is the last list of
// the first pass.
ai::operant_window_entry& last_operant_window_entry() {
    auto& entries = containers::operant_cells->element_at(0)->window_sums;
    return *entries.element_at(entries.size() - 1);
}

// The heap's count of bytes in use moves by a few dozen bytes with where aligned blocks happen to
// be placed; every segment item and container is far larger. The sanitizer build's leak check
// covers the small objects.
constexpr std::size_t heap_placement_noise = 1024;

std::size_t heap_bytes_in_use() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

template <class T>
bytes_t bytes_of(const T& value) {
    bytes_t bytes(sizeof(T));
    std::memcpy(bytes.data(), &value, sizeof(T));
    return bytes;
}

// The first place at or after `from` where `pattern` stands; fails the test when there is none.
std::size_t find(const bytes_t& bytes, const bytes_t& pattern, std::size_t from = 0) {
    const auto found = std::search(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end());
    return static_cast<std::size_t>(found - bytes.begin());
}

// The nearest place before `before` where `pattern` stands.
std::size_t find_before(const bytes_t& bytes, const bytes_t& pattern, std::size_t before) {
    const auto end = bytes.begin() + static_cast<std::ptrdiff_t>(before);
    const auto found = std::find_end(bytes.begin(), end, pattern.begin(), pattern.end());
    EXPECT_NE(found, end);
    return static_cast<std::size_t>(found - bytes.begin());
}

// The long value list is stored as: its segment count 2, first (a new item: count 1021, the
// values, next: a new item with the rest of the values, next: null), then last (a reference to the
// second item).
struct long_list_layout {
    std::size_t segment_count;    // the list's segment count
    std::size_t first_count;      // the first segment's count
    std::size_t end_of_chain;     // the second item's null `next`
    std::int16_t item_class;      // the class number of the list's items
    std::uint32_t second_item;    // the object number of the second item
};

long_list_layout locate_long_list(const bytes_t& bytes) {
    const std::int32_t capacity = ai::operant_input_energy_level_struct::value_list::capacity;
    const std::size_t first_value = find(bytes, bytes_of(first_value_mark));
    const std::size_t first_count = find_before(bytes, bytes_of(capacity), first_value);
    const std::size_t end_of_chain = find(bytes, bytes_of(last_value_mark), first_value) + sizeof(float);
    EXPECT_EQ(bytes_t(bytes.begin() + end_of_chain, bytes.begin() + end_of_chain + 2), null_pointer_tag);
    const std::size_t last_pointer = end_of_chain + null_pointer_tag.size();
    const auto item_class = read_at<std::int16_t>(bytes, last_pointer);
    bytes_t header = bytes_of(std::int32_t{2});
    const bytes_t class_number = bytes_of(item_class);
    header.insert(header.end(), class_number.begin(), class_number.end());
    return {find_before(bytes, header, first_count), first_count, end_of_chain, item_class,
            read_at<std::uint32_t>(bytes, last_pointer + class_number_bytes)};
}

// A pointer record of the list's item class to object `object`.
bytes_t item_pointer(const long_list_layout& list, std::uint32_t object) {
    bytes_t record = bytes_of(list.item_class);
    const bytes_t number = bytes_of(object);
    record.insert(record.end(), number.begin(), number.end());
    return record;
}

void make_empty(bytes_t& bytes) { bytes.clear(); }

void make_random(bytes_t& bytes) {
    std::mt19937 generator(15);
    std::generate(bytes.begin(), bytes.end(), [&] { return static_cast<char>(generator()); });
}

std::function<void(bytes_t&)> truncate_at_fraction(double fraction) {
    return [fraction](bytes_t& bytes) { bytes.resize(static_cast<std::size_t>(static_cast<double>(bytes.size()) * fraction)); };
}

void truncate_before_last_byte(bytes_t& bytes) { bytes.pop_back(); }

// The second item's back link in the second pass, cut through.
void truncate_inside_a_second_pass_link(bytes_t& bytes) {
    const long_list_layout list = locate_long_list(bytes);
    const std::size_t back_link = find(bytes, item_pointer(list, list.second_item - 1), list.end_of_chain + pointer_record_bytes * 2);
    bytes.resize(back_link + class_number_bytes + 1);
}

std::function<void(bytes_t&)> set_first_segment_count(std::int32_t count) {
    return [count](bytes_t& bytes) { write_at(bytes, locate_long_list(bytes).first_count, count); };
}

// The long value list announces one segment: its first item's `next` stores a second.
void announce_one_segment_less(bytes_t& bytes) { write_at(bytes, locate_long_list(bytes).segment_count, std::int32_t{1}); }

// The last owner-pointer list of the first pass (empty: its segment count, then null `first`,
// `last` and container) announces one segment more than the bytes after its count could hold, a
// number whose segment memory a file of this size may take.
void announce_more_segments_than_the_bytes_left_hold(bytes_t& bytes) {
    const std::size_t owner_list_bytes = 4 + 3 * null_pointer_tag.size();
    const std::size_t segment_count = find(bytes, bytes_of(last_owner_list_mark)) - owner_list_bytes;
    ASSERT_EQ(read_at<std::int32_t>(bytes, segment_count), 0);
    const std::size_t bytes_left = bytes.size() - segment_count - 4;
    write_at(bytes, segment_count, static_cast<std::int32_t>(bytes_left / persistence::load_session::least_item_bytes + 1));
}

// The list after the long value list (one segment of three values) announces two: `first` names the
// long list's first item, a full one, and the list's own item follows as its `next`. The second
// pass gets the back link that this chain asks for. Each list's chain and counts are whole; only
// the item that both take gives the sharing away.
void share_an_item_between_two_lists(bytes_t& bytes) {
    const long_list_layout list = locate_long_list(bytes);
    const bytes_t first_of_long_list = item_pointer(list, list.second_item - 1);
    // In the second pass the next list's single back link (null) follows the long list's two.
    const std::size_t long_list_back_link = find(bytes, first_of_long_list, list.end_of_chain + pointer_record_bytes * 2);
    const std::size_t next_list_back_link = long_list_back_link + pointer_record_bytes;
    ASSERT_EQ(bytes_t(bytes.begin() + next_list_back_link, bytes.begin() + next_list_back_link + 2), null_pointer_tag);
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(next_list_back_link + null_pointer_tag.size()),
                 first_of_long_list.begin(), first_of_long_list.end());
    // In the first pass: the segment count, the item's pointer record, its count, the marked value.
    const std::size_t next_item = find(bytes, bytes_of(next_list_mark)) - 4 - pointer_record_bytes;
    ASSERT_EQ(read_at<std::int16_t>(bytes, next_item), list.item_class);
    write_at(bytes, next_item - 4, std::int32_t{2});
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(next_item), first_of_long_list.begin(), first_of_long_list.end());
}

// The second item's `next` names the first item: the chain runs in a circle.
void close_the_chain_into_a_circle(bytes_t& bytes) {
    const long_list_layout list = locate_long_list(bytes);
    const bytes_t back_to_first = item_pointer(list, list.second_item - 1);
    const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(list.end_of_chain);
    bytes.erase(at, at + static_cast<std::ptrdiff_t>(null_pointer_tag.size()));
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(list.end_of_chain), back_to_first.begin(), back_to_first.end());
}

// The second item's back link names an object number that the file never made.
void link_to_an_object_not_loaded(bytes_t& bytes) {
    const long_list_layout list = locate_long_list(bytes);
    const std::size_t back_link = find(bytes, item_pointer(list, list.second_item - 1), list.end_of_chain + pointer_record_bytes * 2);
    write_at(bytes, back_link + class_number_bytes, std::uint32_t{0x00ffffff});
}

// The list's `last` pointer record names another class number than its item class.
std::function<void(bytes_t&)> name_class_in_last_pointer(std::int16_t class_number) {
    return [class_number](bytes_t& bytes) {
        write_at(bytes, locate_long_list(bytes).end_of_chain + null_pointer_tag.size(), class_number);
    };
}

// Bytes after the end of the archive: nothing that this program writes.
std::function<void(bytes_t&)> append_bytes(std::size_t count, char byte) {
    return [count, byte](bytes_t& bytes) { bytes.resize(bytes.size() + count, byte); };
}

// The archive's header opens with the signature's length, then its letters.
void claim_a_signature_longer_than_any_file(bytes_t& bytes) { write_at(bytes, 0, std::size_t{1} << 62); }

bytes_t signature_letters() { return bytes_t(archive_signature, archive_signature + sizeof(archive_signature) - 1); }

void change_a_letter_of_the_signature(bytes_t& bytes) { bytes[find(bytes, signature_letters())] = 'S'; }

// Zeros after the archive up to one byte more than a load reads at all.
void pad_past_the_largest_network_file(bytes_t& bytes) { bytes.resize(persistence::largest_network_file_bytes + 1); }

void claim_a_newer_archive_version(bytes_t& bytes) {
    const bytes_t signature = signature_letters();
    const std::size_t version = find(bytes, signature) + signature.size();
    write_at(bytes, version, std::uint16_t{0x7fff});
}

struct damaged_bytes_case {
    const char* name;
    std::function<void(bytes_t&)> damage;
    // The rule that refuses the file, where one rule alone must; null where any refusal will do.
    const char* refusal = nullptr;
};

const char* const no_signature = "the file does not begin with the archive's signature";
const char* const cut_short = "the file ends before its network does";

const damaged_bytes_case damaged_bytes_cases[] = {
    {"an_empty_file", make_empty, no_signature},
    {"random_bytes", make_random, no_signature},
    {"a_signature_longer_than_any_file", claim_a_signature_longer_than_any_file, no_signature},
    {"a_signature_with_a_letter_changed", change_a_letter_of_the_signature, no_signature},
    {"one_byte_larger_than_a_load_reads", pad_past_the_largest_network_file,
     "the file is larger than any network this program makes"},
    {"truncated_inside_the_header", truncate_at_fraction(0.0005), no_signature},
    {"truncated_at_a_quarter", truncate_at_fraction(0.25), cut_short},
    {"truncated_at_the_middle", truncate_at_fraction(0.5), cut_short},
    {"truncated_at_three_quarters", truncate_at_fraction(0.75), cut_short},
    {"truncated_inside_a_second_pass_link", truncate_inside_a_second_pass_link, cut_short},
    {"truncated_before_the_last_byte", truncate_before_last_byte, cut_short},
    {"a_segment_count_one_above_capacity", set_first_segment_count(ai::operant_input_energy_level_struct::value_list::capacity + 1)},
    {"a_segment_count_far_above_capacity", set_first_segment_count(0x7fffffff)},
    {"a_negative_segment_count", set_first_segment_count(-1)},
    {"a_chain_closed_into_a_circle", close_the_chain_into_a_circle},
    {"a_segment_count_above_what_the_bytes_left_hold", announce_more_segments_than_the_bytes_left_hold,
     "a list announces more segments than the file holds"},
    {"a_chain_one_segment_longer_than_its_count", announce_one_segment_less, "a chain is longer than its segment count"},
    {"one_item_taken_by_two_lists", share_an_item_between_two_lists, "two links take the same object"},
    {"a_link_to_an_object_not_loaded", link_to_an_object_not_loaded,
     "an object is stored where the file may only refer to one"},
    {"a_pointer_naming_the_first_class", name_class_in_last_pointer(0)},
    {"a_pointer_naming_a_class_never_described", name_class_in_last_pointer(0x7000)},
    {"a_newer_archive_version", claim_a_newer_archive_version},
    {"one_zero_byte_after_the_archive", append_bytes(1, '\0'), "bytes follow the end of the archive"},
    {"a_megabyte_of_zeros_after_the_archive", append_bytes(std::size_t{1} << 20, '\0'), "bytes follow the end of the archive"},
    {"a_second_copy_of_the_file_after_the_archive",
     [](bytes_t& bytes) { bytes.insert(bytes.end(), bytes.begin(), bytes.end()); }, "bytes follow the end of the archive"},
};

// A network whose records break a rule, saved as it is. `stray` is an element outside the network.
struct damaged_network_case {
    const char* name;
    std::function<void(ai::operant_element& stray)> damage;
    // The rule that refuses the file, where one rule alone must; null where any refusal will do.
    const char* refusal = nullptr;
};

ai::input_element& first_input() { return *containers::operant_inputs->element_at(0); }

ai::output_echo_lines::assoc_list::value_type& first_output_entry() {
    return *containers::operant_outputs->element_at(0)->echolines.assoc_lines[1].element_at(2);
}

const char* const no_target = "a classifier has no target";

const damaged_network_case damaged_network_cases[] = {
    {"a_history_cursor_past_its_ring", [](auto&) { first_input().ring_position = ai::history_ring_length; }},
    {"an_activation_cursor_below_minus_one", [](auto&) { first_input().echolines.ring_position = -2; }},
    {"a_class_count_above_the_classes",
     [](auto&) { persistence_test::busy_splitter().to_inputs.element_at(0)->class_count = ai::structure::association_array_class_count + 1; }},
    {"a_negative_element_class_count", [](auto&) { first_input().classifier.class_count = -1; }},
    {"five_input_elements", [](auto&) { containers::operant_inputs->grow_to(ai::association_index_extent + 1); }},
    {"five_output_cells", [](auto&) { containers::operant_outputs->grow_to(ai::association_index_extent + 1); }},
    {"an_unknown_seeding_source", [](auto&) { first_input().echolines.line_state = 7; }},
    {"a_target_outside_the_network",
     [](ai::operant_element& stray) {
         persistence_test::busy_splitter().to_operants.element_at(0)->target_entry = stray.window_sums.element_at(0);
     }},
    {"an_array_classifier_without_a_target",
     [](auto&) { persistence_test::busy_splitter().to_operants.element_at(1)->target_entry = nullptr; }, no_target},
    {"an_array_classifier_without_a_target_in_a_later_segment",
     [](auto&) { persistence_test::busy_splitter().to_operants.back()->target_entry = nullptr; }, no_target},
    {"an_entry_classifier_without_a_target",
     [](auto&) { first_output_entry().to_inputs.element_at(0)->target_entry = nullptr; }, no_target},
};

class damaged_file_test : public persistence_test::learned_network_test {
protected:
    damaged_file_test() {
        long_value_list().element_at(0)->value = first_value_mark;
        long_value_list().element_at(long_value_list().size() - 1)->value = last_value_mark;
        value_list_of_level(1).element_at(0)->value = next_list_mark;
        last_operant_window_entry().value_groups.group4.prediction.sum = last_owner_list_mark;
    }

    // Loads `bytes` and expects the load to fail (for `refusal`, unless null), leaving a fresh
    // network, the lock free, the thread's allocation mode as it was and the heap as it was.
    void expect_fresh_network_after_loading(const bytes_t& bytes, const char* refusal = nullptr) {
        // The same load once first, so that what the run time keeps after its first use is not counted.
        std::string refused_for;
        ASSERT_FALSE(persistence::load_network_from_bytes(net, bytes, refused_for));
        if (refusal != nullptr) {
            EXPECT_EQ(refused_for, refusal);
        }
        [[maybe_unused]] const std::size_t heap_before = heap_bytes_in_use();

        EXPECT_FALSE(persistence::load_network_from_bytes(net, bytes));

        EXPECT_EQ(containers::input_count(), 0);
        EXPECT_EQ(containers::output_count(), 0);
        EXPECT_EQ(containers::operant_count(), 0);
        EXPECT_EQ(persistence_test::busy_splitter().to_operants.size(), 0);
        const allocation_mode& mode = allocation_mode::current();
        EXPECT_EQ(mode.lock_depth[myFlexiSemaphore_instance.slotId], 0);
        EXPECT_EQ(mode.use_pool + mode.keep_pool + mode.pool_block_bits + mode.load_pool_bits + mode.keep_alignment, 0);
        EXPECT_EQ(mode.alignment, allocation_mode::default_alignment);
#ifndef MELVARIS_SANITIZE
        EXPECT_LE(heap_bytes_in_use(), heap_before + heap_placement_noise);
#endif
    }
};

class damaged_bytes : public damaged_file_test, public testing::WithParamInterface<damaged_bytes_case> {};

TEST_P(damaged_bytes, load_as_a_fresh_network) {
    bytes_t bytes = persistence_test::saved_bytes(net);
    GetParam().damage(bytes);
    expect_fresh_network_after_loading(bytes, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(file_damage, damaged_bytes, testing::ValuesIn(damaged_bytes_cases),
                         [](const auto& row) { return std::string(row.param.name); });

class damaged_network : public damaged_file_test, public testing::WithParamInterface<damaged_network_case> {};

TEST_P(damaged_network, loads_as_a_fresh_network) {
    ai::operant_element stray;
    stray.append_initialise();
    GetParam().damage(stray);
    const bytes_t bytes = persistence_test::saved_bytes(net);
    stray.clean_up();
    expect_fresh_network_after_loading(bytes, GetParam().refusal);
}

INSTANTIATE_TEST_SUITE_P(record_damage, damaged_network, testing::ValuesIn(damaged_network_cases),
                         [](const auto& row) { return std::string(row.param.name); });

// A file forged around one very long list (see forged_network_files.h), and the rule that refuses
// it when one rule alone must.
struct forged_file_case {
    const char* name;
    std::function<bytes_t(ai::PC&)> forge;
    const char* refusal = nullptr;
};

const char* const more_than_the_file_holds = "a list announces more segments than the file holds";
const char* const more_than_its_bytes_may_take = "a list announces more segment memory than the bytes that describe it may take";
const char* const more_than_any_network_takes = "a list announces more segment memory than any network takes";

// A forged owner-pointer list file of `segments` segments, followed by zeros up to the size a load reads.
std::function<bytes_t(ai::PC&)> padded_owner_list_file(std::int32_t segments) {
    return [segments](ai::PC& network) {
        bytes_t bytes = persistence_test::forged_owner_list_file(network, segments);
        bytes.resize(persistence::largest_network_file_bytes);
        return bytes;
    };
}

// The learned network with `levels` energy levels more in its first input element, each holding a
// value list of one empty segment: a few dozen bytes of file for every segment item.
std::function<bytes_t(ai::PC&)> empty_segments_file(std::int32_t levels) {
    return [levels](ai::PC& network) {
        auto& energy_levels = containers::operant_inputs->element_at(0)->energy_levels.levels;
        for (std::int32_t level = 0; level < levels; ++level) {
            auto& values = energy_levels.emplace_back()->values;
            values.resize(1);
            values.resize(0);
        }
        return persistence_test::saved_bytes(network);
    };
}

// The owner-pointer segments cost 10 bytes each in the first pass and a pool block; the bytes that
// their second pass needs are counted when they are announced, and zeros after the end count for
// nothing.
const forged_file_case forged_file_cases[] = {
    {"an_owner_pointer_list_of_10000_segments",
     [](ai::PC& network) { return persistence_test::forged_owner_list_file(network, 10000); }, more_than_the_file_holds},
    {"an_owner_pointer_list_of_100000_segments",
     [](ai::PC& network) { return persistence_test::forged_owner_list_file(network, 100000); }, more_than_the_file_holds},
    {"an_owner_pointer_list_of_262000_segments_padded_with_zeros_to_the_size_limit", padded_owner_list_file(262000),
     more_than_the_file_holds},
    {"an_owner_pointer_list_of_30000_segments_padded_with_zeros_to_the_size_limit", padded_owner_list_file(30000),
     more_than_any_network_takes},
    {"an_owner_pointer_list_of_10000_segments_padded_with_zeros_to_the_size_limit", padded_owner_list_file(10000)},
    {"a_classifier_list_of_10000_segments",
     [](ai::PC& network) { return persistence_test::forged_classifier_list_file(network, 10000); }},
    {"ten_thousand_lists_of_one_empty_segment", empty_segments_file(10000), more_than_its_bytes_may_take},
};

class forged_file : public damaged_file_test, public testing::WithParamInterface<forged_file_case> {};

TEST_P(forged_file, loads_as_a_fresh_network) { expect_fresh_network_after_loading(GetParam().forge(net), GetParam().refusal); }

INSTANTIATE_TEST_SUITE_P(long_lists, forged_file, testing::ValuesIn(forged_file_cases),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(damaged_file_test, the_undamaged_file_loads) {
    EXPECT_TRUE(persistence::load_network_from_bytes(net, persistence_test::saved_bytes(net)));
}

}  // namespace
