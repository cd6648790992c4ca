#pragma once
// The two passes of the network file over one archive: the cells of the four containers by value
// (the first pass), then the links between them (the second). The save writes and the load reads
// the containers in their fixed order: input elements, output cells, association array, operant
// elements. The version argument is not read. These are the bodies behind the network's archive
// slots; the stream operations (network_stream.h) make the archive and run both.

#include "network/archive_declarations.h"

namespace persistence {

// The first pass. Throws std::exception when the stream fails or a container is missing.
void save_cells(boost::archive::binary_oarchive& ar, unsigned version);
// The second pass. REQUIRES: save_cells ran on `ar`.
void save_cell_links(boost::archive::binary_oarchive& ar, unsigned version);

// Reads the first pass into the four container pointers, each a new container. Throws
// std::exception when the file is damaged, leaving in the pointers what it read so far.
// REQUIRES: the pointers are null and a load_session is open on the calling thread.
void load_cells(boost::archive::binary_iarchive& ar, unsigned version);
// Reads the second pass. Throws std::exception when a link is damaged. REQUIRES: load_cells ran.
void load_cell_links(boost::archive::binary_iarchive& ar, unsigned version);

}  // namespace persistence
