#pragma once
// Test support: what a forged network file takes to reach the limits that a load sets.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "persistence/load_session.h"
#include "persistence/network_stream.h"

namespace persistence_test {

// As many segment items of `item_memory` bytes as the most segment memory of a load holds beside a
// fresh network's: the longest list that a load makes whole before it finds the rest of the file
// damaged.
inline std::int32_t segments_at_the_memory_cap(std::size_t item_memory) {
    using persistence::load_session;
    const std::size_t room = load_session::most_segment_memory - load_session::segment_memory_of_any_file;
    return static_cast<std::int32_t>(room / item_memory);
}

// `bytes` with zero bytes after them up to the size that a load reads: the rules that weigh what a
// list announces against the bytes left count them, so that a forged list passes them and is made
// whole; the file is refused afterwards.
inline std::vector<char> padded_to_the_size_limit(std::vector<char> bytes) {
    bytes.resize(persistence::largest_network_file_bytes);
    return bytes;
}

}  // namespace persistence_test
