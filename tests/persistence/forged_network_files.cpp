#include "forged_network_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <type_traits>

#include <boost/archive/binary_oarchive.hpp>

#include "network/cell_containers.h"
#include "persistence/byte_buffers.h"
#include "saved_bytes.h"

namespace persistence_test {
namespace {

using bytes_t = std::vector<char>;
using containers = ai::static_cell_containers;

// The template list: three segments, so that the file shows a full segment item that is neither
// the first nor the last, the one a forged chain repeats.
constexpr std::int32_t template_segments = 3;
// What a pointer record holds: the class number, at its first use the class's preamble (tracking
// flag and version), then the object number.
constexpr std::size_t class_number_bytes = 2;
constexpr std::size_t pointer_record_bytes = class_number_bytes + 4;
constexpr std::size_t preamble_bytes = 1 + 4;
constexpr std::int16_t null_pointer_tag = -1;
// The element count in front of a fixed array.
constexpr std::size_t array_count_bytes = 8;
// A classifier whose three fixed arrays store no element and whose two class counts are 0.
constexpr std::size_t empty_classifier_bytes = 3 * array_count_bytes + 2 * 4;
// Marks in the first classifier of the second and of the third segment of the template list.
constexpr float second_segment_mark = 24680.5f;
constexpr float third_segment_mark = 13579.5f;

template <class T>
void append(bytes_t& bytes, T value) {
    const std::size_t at = bytes.size();
    bytes.resize(at + sizeof(T));
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

void append_pointer_record(bytes_t& bytes, std::int16_t item_class, std::uint32_t object) {
    append(bytes, item_class);
    append(bytes, object);
}

void append_bytes(bytes_t& bytes, const bytes_t& from, std::size_t begin, std::size_t end) {
    bytes.insert(bytes.end(), from.begin() + static_cast<std::ptrdiff_t>(begin), from.begin() + static_cast<std::ptrdiff_t>(end));
}

std::size_t find(const bytes_t& bytes, const bytes_t& pattern) {
    const auto found = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(found, bytes.end()) << "the template file lacks a pattern it must hold";
    return static_cast<std::size_t>(found - bytes.begin());
}

// Where the template list's chain stands in the file.
struct chain_layout {
    std::size_t segment_count;     // the list's segment count
    std::size_t second_item;       // the second item's pointer record
    std::size_t after_last;        // the first byte after the list's `last` reference
    std::int16_t item_class;       // the class number of the list's items
    std::uint32_t second_object;   // the object number of the second item
};

// The list's segment count stands right before the first item's pointer record, which carries the
// item class's preamble and the object number before the second item's.
std::size_t locate_segment_count(const bytes_t& bytes, std::int16_t item_class, std::uint32_t second_object) {
    bytes_t header;
    append(header, template_segments);
    append(header, item_class);
    append(header, std::uint8_t{1});
    append(header, std::uint32_t{0});
    append(header, second_object - 1);
    return find(bytes, header);
}

// The owner-pointer template list ends with its second item (full), its third (one slot), a null
// `next` and `last` naming the third item.
chain_layout locate_owner_chain(const bytes_t& bytes, std::int32_t capacity) {
    const std::size_t tail_bytes = 4 + pointer_record_bytes + 4 + class_number_bytes + pointer_record_bytes;
    for (std::size_t at = pointer_record_bytes; at + tail_bytes <= bytes.size(); ++at) {
        const std::size_t third_item = at + 4;
        const std::int16_t item_class = read_at<std::int16_t>(bytes, third_item);
        const std::uint32_t third_object = read_at<std::uint32_t>(bytes, third_item + class_number_bytes);
        const std::size_t end_of_chain = third_item + pointer_record_bytes + 4;
        const std::size_t last = end_of_chain + class_number_bytes;
        if (read_at<std::int32_t>(bytes, at) == capacity && read_at<std::int32_t>(bytes, third_item + pointer_record_bytes) == 1 &&
            read_at<std::int16_t>(bytes, end_of_chain) == null_pointer_tag && read_at<std::int16_t>(bytes, last) == item_class &&
            read_at<std::uint32_t>(bytes, last + class_number_bytes) == third_object &&
            read_at<std::int16_t>(bytes, at - pointer_record_bytes) == item_class &&
            read_at<std::uint32_t>(bytes, at - 4) == third_object - 1) {
            const std::uint32_t second_object = third_object - 1;
            return {locate_segment_count(bytes, item_class, second_object), at - pointer_record_bytes,
                    last + pointer_record_bytes, item_class, second_object};
        }
    }
    ADD_FAILURE() << "the template file lacks its owner-pointer list";
    return {};
}

// The classifier template list has three full segments; the marks stand in the first class value
// of the first classifier of the second and third segments, after the item's pointer record, the
// segment's count and the array's count.
chain_layout locate_classifier_chain(const bytes_t& bytes) {
    const std::size_t mark_offset = pointer_record_bytes + 4 + array_count_bytes;
    bytes_t mark;
    append(mark, second_segment_mark);
    const std::size_t second_item = find(bytes, mark) - mark_offset;
    mark.clear();
    append(mark, third_segment_mark);
    const std::size_t third_item = find(bytes, mark) - mark_offset;
    const std::int16_t item_class = read_at<std::int16_t>(bytes, second_item);
    const std::uint32_t second_object = read_at<std::uint32_t>(bytes, second_item + class_number_bytes);
    const std::size_t end_of_chain = third_item + (third_item - second_item);
    EXPECT_EQ(read_at<std::int16_t>(bytes, end_of_chain), null_pointer_tag);
    const std::size_t after_last = end_of_chain + class_number_bytes + pointer_record_bytes;
    return {locate_segment_count(bytes, item_class, second_object), second_item, after_last, item_class, second_object};
}

// The template with its chain replaced by one of `segments` items: the first item as saved, then
// every further item's pointer record followed by `segment`, a null `next` and `last` naming the
// final item.
bytes_t with_long_chain(const bytes_t& saved, const chain_layout& chain, std::int32_t segments, const bytes_t& segment) {
    bytes_t forged;
    append_bytes(forged, saved, 0, chain.segment_count);
    append(forged, segments);
    append_bytes(forged, saved, chain.segment_count + 4, chain.second_item);
    for (std::int32_t item = 1; item < segments; ++item) {
        append_pointer_record(forged, chain.item_class, chain.second_object + static_cast<std::uint32_t>(item - 1));
        forged.insert(forged.end(), segment.begin(), segment.end());
    }
    append(forged, null_pointer_tag);
    append_pointer_record(forged, chain.item_class, chain.second_object + static_cast<std::uint32_t>(segments - 2));
    append_bytes(forged, saved, chain.after_last, saved.size());
    return forged;
}

void start_from_empty_containers() {
    containers::destroy_containers();
    containers::create_containers();
}

// The owner-pointer list made long: that of the operant element's last window entry.
auto& last_owner_list() {
    auto& window_sums = containers::operant_cells->element_at(0)->window_sums;
    return window_sums.element_at(window_sums.size() - 1)->value_groups.group4.assoc_cell_ptrs;
}

// The classifier list made long: the input-side list of the association array's last splitter.
auto& last_classifier_list() { return containers::discriminant_cells->cells[3][3][3][3][3].to_inputs; }

// Three input elements and one output cell, and one operant element where the owner-pointer list is
// the last list of the first pass; without it the classifier list is.
void fill_fresh_network(last_list list) {
    start_from_empty_containers();
    containers::resize_input_cells(3);
    containers::resize_output_cells(1);
    if (list == last_list::owner_pointers) {
        containers::init_operant_cell();
    }
}

void add_element_to(last_list list) {
    if (list == last_list::owner_pointers) {
        last_owner_list().emplace_back()->cell = nullptr;
    } else {
        last_classifier_list().emplace_back()->target_entry = nullptr;
    }
}

// The archive's header and the first pass, without the second.
std::size_t first_pass_bytes(ai::PC& network) {
    persistence::byte_sink sink;
    std::ostream stream(&sink);
    boost::archive::binary_oarchive archive(stream, 0);
    network.save_cells(archive, static_cast<unsigned>(-1));
    return sink.bytes().size();
}

std::size_t first_difference(const bytes_t& one, const bytes_t& other) {
    return static_cast<std::size_t>(std::mismatch(one.begin(), one.end(), other.begin(), other.end()).first - one.begin());
}

// The files of the fresh network with `list` holding 0, 1 and 2 elements, and the second pass of
// the first. The first place where two of them differ is the count of what the second holds more.
struct element_steps {
    bytes_t files[3];
    std::size_t links_of_the_empty_list;
};

element_steps save_element_steps(ai::PC& network, last_list list) {
    fill_fresh_network(list);
    element_steps steps;
    steps.files[0] = saved_bytes(network);
    steps.links_of_the_empty_list = steps.files[0].size() - first_pass_bytes(network);
    for (int elements = 1; elements < 3; ++elements) {
        add_element_to(list);
        steps.files[elements] = saved_bytes(network);
    }
    start_from_empty_containers();
    return steps;
}

cut_file cut_before_difference(const bytes_t& file, const bytes_t& differing, std::size_t links_counted) {
    const auto cut = static_cast<std::ptrdiff_t>(first_difference(file, differing));
    return {bytes_t(file.begin(), file.begin() + cut), links_counted};
}

}  // namespace

bytes_t forged_owner_list_file(ai::PC& network, std::int32_t segments) {
    fill_fresh_network(last_list::owner_pointers);
    auto& references = last_owner_list();
    using owner_list = std::decay_t<decltype(references)>;
    const std::int32_t capacity = owner_list::capacity;
    for (std::int32_t slot = 0; slot < (template_segments - 1) * capacity + 1; ++slot) {
        references.emplace_back()->cell = nullptr;
    }
    const bytes_t saved = saved_bytes(network);
    start_from_empty_containers();

    bytes_t full_segment;
    append(full_segment, capacity);
    return with_long_chain(saved, locate_owner_chain(saved, capacity), segments, full_segment);
}

bytes_t forged_classifier_list_file(ai::PC& network, std::int32_t segments) {
    fill_fresh_network(last_list::classifiers);
    auto& list = last_classifier_list();
    using classifier_list = std::decay_t<decltype(list)>;
    const std::int32_t capacity = classifier_list::capacity;
    for (std::int32_t slot = 0; slot < template_segments * capacity; ++slot) {
        list.emplace_back()->target_entry = nullptr;
    }
    list.element_at(capacity)->class_values[0].sum = second_segment_mark;
    list.element_at(2 * capacity)->class_values[0].sum = third_segment_mark;
    const bytes_t saved = saved_bytes(network);
    start_from_empty_containers();

    bytes_t full_segment;
    append(full_segment, capacity);
    full_segment.resize(full_segment.size() + static_cast<std::size_t>(capacity) * empty_classifier_bytes);
    const chain_layout chain = locate_classifier_chain(saved);
    bytes_t forged = with_long_chain(saved, chain, segments, full_segment);
    // The operant elements' container follows the list, the first of its class: its object number
    // comes after the chain's.
    const std::size_t container_object = chain.after_last + (forged.size() - saved.size()) + class_number_bytes + preamble_bytes;
    const auto shifted = read_at<std::uint32_t>(forged, container_object) + static_cast<std::uint32_t>(segments - template_segments);
    write_at(forged, container_object, shifted);
    return forged;
}

cut_file cut_at_segment_count(ai::PC& network, last_list list) {
    const element_steps steps = save_element_steps(network, list);
    return cut_before_difference(steps.files[0], steps.files[1], steps.links_of_the_empty_list);
}

cut_file cut_at_element_count(ai::PC& network, last_list list) {
    const element_steps steps = save_element_steps(network, list);
    // The one item's back link is the null tag, and so at least is an owner-pointer segment's owner.
    const std::size_t null_tag_bytes = class_number_bytes;
    const std::size_t owner_bytes = list == last_list::owner_pointers ? null_tag_bytes : 0;
    return cut_before_difference(steps.files[1], steps.files[2],
                                 steps.links_of_the_empty_list + null_tag_bytes + owner_bytes);
}

std::int32_t segments_of_the_forged_lists() {
    const std::int32_t owner_list_segments = containers::operant_count() > 0 ? last_owner_list().segment_count : 0;
    return owner_list_segments + last_classifier_list().segment_count;
}

std::size_t classifier_item_memory() {
    using classifier_list = std::decay_t<decltype(last_classifier_list())>;
    return sizeof(classifier_list::item_type);
}

}  // namespace persistence_test
