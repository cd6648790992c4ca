#pragma once
// The whole network written to and read from a stream as one archive of two passes. Reading checks
// what the file holds before the network uses it; a load that fails at any point leaves a fresh
// network (four empty containers) with nothing of the file kept and nothing leaked.

#include <cstddef>
#include <iosfwd>
#include <vector>

namespace persistence {

// Writes the network held in the four containers to `stream`. Throws std::exception when the stream
// or the archive fails. Takes no lock: the caller keeps the network from changing meanwhile.
// REQUIRES: all four containers exist.
void save_network_to_stream(std::ostream& stream);

// Replaces the network by the one that `bytes` hold, under the network lock. Returns false, leaving
// a fresh network, when the bytes are not a whole, undamaged network file.
bool load_network_from_bytes(std::vector<char> bytes);

// The same for everything that `stream` holds from its position on.
bool load_network_from_stream(std::istream& stream);

}  // namespace persistence
