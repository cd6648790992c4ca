// A load counts the bytes that a list announces against the bytes left before it makes anything
// for them. Each file here announces the last list of its first pass, or that list's only segment,
// and holds after the count one byte less than the least that the announcement takes: every rule
// of the count has to be there for the load to refuse it, and to refuse it at the count. The same
// file with one byte more passes the count (and fails later: past the count it holds only zeros).

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "forged_network_files.h"
#include "network/assoc_cell_ptr_list.h"
#include "network/splitter.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/network_file_bodies.h"
#include "persistence/network_stream.h"

namespace {

using persistence_test::last_list;
using bytes_t = std::vector<char>;

// The least bytes of the parts of a list in the file.
// First pass: a segment item's pointer record (class and object numbers) and its element count.
constexpr std::size_t item_bytes = 6 + 4;
// Second pass: a back link, the null tag in the first item and a reference in every other.
constexpr std::size_t null_link_bytes = 2;
constexpr std::size_t reference_bytes = 6;

// What one element, and one segment besides its item and back link, take at least.
struct list_shape {
    std::int32_t capacity;
    // First pass.
    std::size_t element_record_bytes;
    // Second pass: the element's link (a classifier's target, an association-cell reference's
    // splitter), and the segment's own (an owner-pointer segment's owner).
    std::size_t element_link_bytes;
    std::size_t segment_link_bytes;
};

// A classifier stores the counts of its three arrays (8 bytes each) and its two class counts.
constexpr std::size_t classifier_record_bytes = 3 * 8 + 2 * 4;

list_shape shape_of(last_list list) {
    if (list == last_list::owner_pointers) {
        return {ai::ptr_to_oper_assoc_cell_a<13>::capacity, 0, null_link_bytes, null_link_bytes};
    }
    using classifier_list = std::decay_t<decltype(ai::association_array_splitter::to_inputs)>;
    return {classifier_list::capacity, classifier_record_bytes, null_link_bytes, 0};
}

// A list of `segments` items, every one but the last full: each item, the elements of the full
// ones, the back links, each element's link and each segment's.
std::size_t least_bytes_of_segments(const list_shape& shape, std::int32_t segments) {
    const auto items = static_cast<std::size_t>(segments);
    const std::size_t full_elements = (items - 1) * static_cast<std::size_t>(shape.capacity);
    const std::size_t first_pass = items * item_bytes + full_elements * shape.element_record_bytes;
    const std::size_t second_pass = null_link_bytes + (items - 1) * reference_bytes +
                                    full_elements * shape.element_link_bytes + items * shape.segment_link_bytes;
    return first_pass + second_pass;
}

// The elements of the last segment, whose count only the segment itself announces.
std::size_t least_bytes_of_elements(const list_shape& shape, std::int32_t elements) {
    return static_cast<std::size_t>(elements) * (shape.element_record_bytes + shape.element_link_bytes);
}

struct account_case {
    const char* name;
    last_list list;
    // Which count the file is cut at, and the count it announces there.
    bool segment_count;
    std::int32_t count;
};

const char* const more_segments_than_the_file_holds = "a list announces more segments than the file holds";
const char* const more_elements_than_the_file_holds = "a segment announces more elements than the file holds";

// The rules each file is the edge of:
//   one segment: the item, its back link and (owner-pointer lists) its owner;
//   three segments: besides, the elements of the two full segments (a classifier's record, every
//   element's link) and the back links that are references;
//   a last segment: its elements' records and links.
const account_case account_cases[] = {
    {"a_classifier_list_of_one_segment", last_list::classifiers, true, 1},
    {"a_classifier_list_of_three_segments", last_list::classifiers, true, 3},
    {"an_owner_pointer_list_of_one_segment", last_list::owner_pointers, true, 1},
    {"an_owner_pointer_list_of_three_segments", last_list::owner_pointers, true, 3},
    {"a_last_classifier_segment_of_five_elements", last_list::classifiers, false, 5},
    {"a_last_owner_pointer_segment_of_five_hundred_elements", last_list::owner_pointers, false, 500},
};

class byte_account : public testing::TestWithParam<account_case> {
protected:
    byte_account() { persistence::install_network_file_bodies(); }

    // The cut file with the count, then `bytes_after` zero bytes.
    static bytes_t forged(const persistence_test::cut_file& cut, std::int32_t count, std::size_t bytes_after) {
        bytes_t bytes = cut.head;
        bytes.resize(bytes.size() + sizeof(count) + bytes_after);
        std::memcpy(bytes.data() + cut.head.size(), &count, sizeof(count));
        return bytes;
    }

    std::string refusal_of(const bytes_t& bytes) {
        std::string refusal;
        EXPECT_FALSE(persistence::load_network_from_bytes(net, bytes, refusal));
        return refusal;
    }

    ai::operant_network net;
};

TEST_P(byte_account, refuses_one_byte_short_of_the_least_that_the_count_announces) {
    const account_case& row = GetParam();
    const list_shape shape = shape_of(row.list);
    const persistence_test::cut_file cut = row.segment_count ? persistence_test::cut_at_segment_count(net, row.list)
                                                             : persistence_test::cut_at_element_count(net, row.list);
    const std::size_t least = cut.links_counted + (row.segment_count ? least_bytes_of_segments(shape, row.count)
                                                                     : least_bytes_of_elements(shape, row.count));
    const char* const refusal = row.segment_count ? more_segments_than_the_file_holds : more_elements_than_the_file_holds;

    EXPECT_EQ(refusal_of(forged(cut, row.count, least - 1)), refusal);
    const std::string with_every_byte = refusal_of(forged(cut, row.count, least));
    EXPECT_NE(with_every_byte, more_segments_than_the_file_holds);
    EXPECT_NE(with_every_byte, more_elements_than_the_file_holds);
}

INSTANTIATE_TEST_SUITE_P(load_byte_account, byte_account, testing::ValuesIn(account_cases),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
