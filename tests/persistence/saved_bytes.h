#pragma once
// Test support: the network as its file holds it, as bytes in memory.

#include <cstddef>
#include <cstring>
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

// A value of type T read from, or written over, the file's bytes at offset `at`.
template <class T>
T read_at(const std::vector<char>& bytes, std::size_t at) {
    T value;
    std::memcpy(&value, bytes.data() + at, sizeof(T));
    return value;
}
template <class T>
void write_at(std::vector<char>& bytes, std::size_t at, T value) {
    std::memcpy(bytes.data() + at, &value, sizeof(T));
}

}  // namespace persistence_test
