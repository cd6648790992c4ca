// Loading the network file. The only translation unit that instantiates the archive forms for
// reading.
#include <istream>
#include <iterator>
#include <utility>

#include <boost/archive/binary_iarchive.hpp>

#include "network_object/network_lock_hold.h"
#include "persistence/allocation_mode_scopes.h"
#include "persistence/byte_buffers.h"
#include "persistence/cell_forms.h"
#include "persistence/link_walkers.h"
#include "persistence/load_session.h"
#include "persistence/network_passes.h"
#include "persistence/network_stream.h"
#include "persistence/serialize_prologue.h"

namespace persistence {
namespace {

constexpr unsigned archive_flags = 0;
constexpr unsigned every_version = static_cast<unsigned>(-1);

// A root is a container that the archive made for it; a file without it cannot be walked.
template <class Container>
void load_root(boost::archive::binary_iarchive& ar, Container*& root) {
    ar >> root;
    load_session::require(root != nullptr, "a container of the network is missing");
    load_session::current().claim(root);
}

void load_roots(boost::archive::binary_iarchive& ar, unsigned) {
    serialize_prologue();
    using ai::static_cell_containers;
    load_root(ar, static_cell_containers::operant_inputs);
    load_root(ar, static_cell_containers::operant_outputs);
    load_root(ar, static_cell_containers::discriminant_cells);
    load_root(ar, static_cell_containers::operant_cells);
}

// Forgets the containers that a failed load left half-read; the session frees their memory.
void forget_containers() noexcept {
    using ai::static_cell_containers;
    static_cell_containers::operant_inputs = nullptr;
    static_cell_containers::operant_outputs = nullptr;
    static_cell_containers::discriminant_cells = nullptr;
    static_cell_containers::operant_cells = nullptr;
}

bool read_both_passes(byte_source& source) {
    std::istream stream(&source);
    boost::archive::binary_iarchive ar(stream, archive_flags);
    load_cells(ar, every_version);
    load_cell_links(ar, every_version);
    return true;
}

}  // namespace

void load_cells(boost::archive::binary_iarchive& ar, unsigned version) {
    serialize_prologue();
    load_roots(ar, version);
}

void load_cell_links(boost::archive::binary_iarchive& ar, unsigned) {
    serialize_prologue();
    load_session::current().begin_links();
    link_walker<boost::archive::binary_iarchive>(ar).walk_roots();
}

bool load_network_from_bytes(std::vector<char> bytes) {
    ai::network_lock_hold lock;
    ai::static_cell_containers::destroy_containers();
    byte_source source(std::move(bytes));
    load_session session(source);
    load_allocation_mode allocation;
    try {
        return read_both_passes(source);
    } catch (const std::exception&) {
        forget_containers();
        session.release_created();
    }
    ai::static_cell_containers::create_containers();
    return false;
}

bool load_network_from_stream(std::istream& stream) {
    std::vector<char> bytes{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
    return load_network_from_bytes(std::move(bytes));
}

}  // namespace persistence
