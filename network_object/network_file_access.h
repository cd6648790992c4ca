#pragma once
// How the network object reaches its file. The network file's code lies in a folder above the
// network object, so the object holds only this interface: the program installs the network file's
// implementation at start-up (persistence::install_network_file_bodies). Until one is installed,
// a save fails with a report and a load leaves a fresh network.

#include <iosfwd>
#include <string>

#include "network/archive_declarations.h"
#include "network/pipeline_coordinates.h"

namespace ai {

// What became of a save. `saved`: the file holds the new network, on disk. Otherwise `failure`
// says what went wrong, and `file_replaced` whether the file holds the new network all the same
// (it does when only the flush of its directory failed, so a system stop may still undo the save).
struct network_save_outcome {
    bool saved = false;
    std::string failure;
    bool file_replaced = false;
};

class network_file_access {
public:
    virtual ~network_file_access() = default;

    // The bodies of the network's archive slots (the two passes, saving and loading).
    virtual void save_cells(boost::archive::binary_oarchive& ar, unsigned version) = 0;
    virtual void load_cells(boost::archive::binary_iarchive& ar, unsigned version) = 0;
    virtual void save_cell_links(boost::archive::binary_oarchive& ar, unsigned version) = 0;
    virtual void load_cell_links(boost::archive::binary_iarchive& ar, unsigned version) = 0;

    // Writes `network` to `stream` as one archive through its save slots. Throws std::exception
    // when the stream or the archive fails.
    virtual void save_to_stream(PC& network, std::ostream& stream) = 0;
    // Replaces the network's containers by what `stream` holds, through its load slots, checking
    // the file before the network uses it. Returns false, leaving fresh containers and the reason
    // in `refusal`, when the stream does not hold a whole, undamaged network file.
    // REQUIRES: the caller holds the network lock.
    virtual bool load_from_stream(PC& network, std::istream& stream, std::string& refusal) = 0;
};

// Makes `access` the network file of every network object; null removes it.
void install_network_file_access(network_file_access* access) noexcept;
// The installed network file, or null.
network_file_access* installed_network_file_access() noexcept;

}  // namespace ai
