#pragma once
// Test support: network files forged byte by byte around one very long list, as a file written by
// hand could hold one. Each is a file that this program saved, with one list's chain of items
// repeated in the first pass: past its first segment every segment costs a few bytes of file (its
// item's pointer record, its count and, for classifiers, empty arrays) while it asks the load for a
// whole segment item of memory. The second pass stays that of the three-segment list the file was
// saved with, so every forged file is damaged, however long its chain: a load must leave a fresh
// network.
// The long list is the last list of the first pass, so that no object the file makes after it needs
// another number. The same lists, cut at one of their counts, give files whose bytes after the count
// a test sets to the byte, against the least that a load counts on there.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "network/pipeline_coordinates.h"

namespace persistence_test {

// A fresh network's file (three input elements, one output cell, one operant element) whose
// last owner-pointer list (that of the operant element's last window entry) announces `segments`
// full segments; past the first, each segment takes 10 bytes. REQUIRES: segments >= 3; `network`
// holds the containers, which it leaves empty.
std::vector<char> forged_owner_list_file(ai::PC& network, std::int32_t segments);

// A file of three input elements, one output cell and no operant element whose last classifier list
// (the input-side list of the last splitter of the association array) announces `segments` full
// segments; past the first, each classifier stores empty arrays (32 bytes). REQUIRES: segments >= 3;
// `network` holds the containers, which it leaves empty.
std::vector<char> forged_classifier_list_file(ai::PC& network, std::int32_t segments);

// The lists that the files above make long, each the last list of the first pass in its file.
enum class last_list { owner_pointers, classifiers };

// A file that this program saved, cut just before a count that a load checks against the bytes
// left: the bytes before the count, and the second-pass bytes that the load has counted on when it
// reads the count. The network is the one of the file above of that list, so that every link of
// its second pass takes the least bytes a link can, and every list of the file stands before the
// count: the load counts the whole second pass before it reads the count.
struct cut_file {
    std::vector<char> head;
    std::size_t links_counted;
};

// Cut at the segment count of `list`, saved empty. REQUIRES: `network` holds the containers, which
// it leaves empty.
cut_file cut_at_segment_count(ai::PC& network, last_list list);

// Cut at the element count of `list`'s only segment, saved with one element; the links counted
// include the list's own (the back link of its item, and an owner-pointer segment's owner).
// REQUIRES: as above.
cut_file cut_at_element_count(ai::PC& network, last_list list);

// The segments that the containers hold now in the two lists these files make long: 0 in a
// network that the server made fresh and stepped (it has one output cell, so the association
// array's last splitter never learns).
std::int32_t segments_of_the_forged_lists();

// The memory of one segment item of the classifier list that forged_classifier_list_file makes long.
std::size_t classifier_item_memory();

}  // namespace persistence_test
