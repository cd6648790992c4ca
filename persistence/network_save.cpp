// Saving the network file. The only translation unit that instantiates the archive forms for
// writing.
// The archive's class description comes first (see archive_type_info.h).
#include "persistence/archive_type_info.h"

#include <ostream>
#include <stdexcept>

#include <boost/archive/binary_oarchive.hpp>

#include "persistence/allocation_mode_scopes.h"
#include "network/pipelines_collection.h"
#include "persistence/cell_forms.h"
#include "persistence/link_walkers.h"
#include "persistence/network_passes.h"
#include "persistence/network_stream.h"
#include "persistence/serialize_prologue.h"

namespace persistence {
namespace {

// The archive writes its own header and nothing else of its own.
constexpr unsigned archive_flags = 0;
constexpr unsigned every_version = static_cast<unsigned>(-1);

void save_roots(boost::archive::binary_oarchive& ar, unsigned) {
    serialize_prologue();
    using ai::static_cell_containers;
    ar << static_cell_containers::operant_inputs;
    ar << static_cell_containers::operant_outputs;
    ar << static_cell_containers::discriminant_cells;
    ar << static_cell_containers::operant_cells;
}

bool all_containers_exist() {
    using ai::static_cell_containers;
    return static_cell_containers::operant_inputs != nullptr && static_cell_containers::operant_outputs != nullptr &&
           static_cell_containers::discriminant_cells != nullptr && static_cell_containers::operant_cells != nullptr;
}

}  // namespace

void save_cells(boost::archive::binary_oarchive& ar, unsigned version) {
    serialize_prologue();
    if (!all_containers_exist()) {
        throw std::logic_error("the network has no containers to save");
    }
    save_roots(ar, version);
}

void save_cell_links(boost::archive::binary_oarchive& ar, unsigned) {
    serialize_prologue();
    link_walker<boost::archive::binary_oarchive>(ar).walk_roots();
}

void save_network_to_stream(ai::PC& network, std::ostream& stream) {
    pool_mode_reset pool_mode;
    boost::archive::binary_oarchive ar(stream, archive_flags);
    network.save_cells(ar, every_version);
    network.save_cell_links(ar, every_version);
}

}  // namespace persistence
