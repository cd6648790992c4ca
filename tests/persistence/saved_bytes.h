#pragma once
// Test support: the network as its file holds it, as bytes in memory.

#include <ostream>
#include <vector>

#include "network/pipelines_collection.h"
#include "persistence/byte_buffers.h"
#include "persistence/network_stream.h"

namespace persistence_test {

inline std::vector<char> saved_bytes(ai::PC& network) {
    persistence::byte_sink sink;
    std::ostream stream(&sink);
    persistence::save_network_to_stream(network, stream);
    return sink.bytes();
}

}  // namespace persistence_test
