#pragma once
// The whole network written to and read from a stream as one archive of two passes. Reading checks
// what the file holds before the network uses it; a load that fails at any point leaves a fresh
// network (four empty containers) with nothing of the file kept and nothing leaked, and gives the
// memory it freed back to the system, so that loads refused in different threads never add up.

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "network/pipeline_coordinates.h"

namespace persistence {

// Writes `network` to `stream`: one archive, then the network's first-pass and second-pass save
// slots on it. Throws std::exception when the stream or the archive fails. Takes no lock: the
// caller keeps the network from changing meanwhile. REQUIRES: all four containers exist.
void save_network_to_stream(ai::PC& network, std::ostream& stream);

// The largest network file a load reads. The largest network that this program's file can hold
// (four input elements and four output cells, as many as the association array addresses, one
// operant element, every classifier list as long as learning makes it: one classifier for each
// element it can target; 25 energy levels in each output cell) saves to 3.6 MB, and with three
// input elements and one output cell, as the program makes it, to 0.6 MB. A file larger by this
// wide a margin is refused before it is read.
constexpr std::size_t largest_network_file_bytes = std::size_t{32} << 20;

// Replaces the network's containers by the ones that `bytes` hold, read through the network's load
// slots under the network lock. Returns false, leaving fresh containers, when the bytes are not a
// whole, undamaged network file; a file this program writes ends where its archive ends, so bytes
// after the archive are refused too.
bool load_network_from_bytes(ai::PC& network, std::vector<char> bytes);

// The same; when the bytes are refused, `refusal` says why (the rule of the file they break, that
// they end before their network does, or the archive library's own report), else it is empty.
bool load_network_from_bytes(ai::PC& network, std::vector<char> bytes, std::string& refusal);

// The same for everything that `stream` holds from its position on, with the reason for a refusal
// in `refusal` (empty when the stream loads). A stream that holds more than
// largest_network_file_bytes is refused without reading it when it can tell its length, else once
// it has handed over one byte more.
bool load_network_from_stream(ai::PC& network, std::istream& stream, std::string& refusal);

}  // namespace persistence
