// Loading the network file. The only translation unit that instantiates the archive forms for
// reading.
// The archive's class description comes first (see archive_type_info.h).
#include "persistence/archive_type_info.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <istream>
#include <string>
#include <utility>

#include <boost/archive/archive_exception.hpp>
#include <boost/archive/binary_iarchive.hpp>

#include "network/pipelines_collection.h"
#include "network_object/network_lock_hold.h"
#include "persistence/allocation_mode_scopes.h"
#include "persistence/byte_buffers.h"
#include "persistence/cell_forms.h"
#include "persistence/link_walkers.h"
#include "persistence/load_session.h"
#include "persistence/network_passes.h"
#include "persistence/network_stream.h"
#include "persistence/serialize_prologue.h"
#include "platform/heap_trim.h"

namespace persistence {
namespace {

constexpr unsigned archive_flags = 0;
constexpr unsigned every_version = static_cast<unsigned>(-1);

// A root is a container that the archive made for it; a file without it cannot be walked.
template <class Container>
void load_root(boost::archive::binary_iarchive& ar, Container*& root) {
    load_stored_object(ar, root);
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

// The archive's signature as its header holds it: the length as a std::size_t, then the characters.
// The header is checked here because the archive would size a string by whatever length it finds.
bool begins_with_archive_signature(const std::vector<char>& bytes) {
    const std::string signature = boost::archive::BOOST_ARCHIVE_SIGNATURE();
    const std::size_t length = signature.size();
    std::vector<char> prefix(sizeof(length));
    std::memcpy(prefix.data(), &length, sizeof(length));
    prefix.insert(prefix.end(), signature.begin(), signature.end());
    return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

// Archives of this library version and later write class numbers in two bytes, as the pointer
// checks read them.
const boost::archive::library_version_type first_version_with_short_class_numbers(8);

void read_both_passes(ai::PC& network, byte_source& source) {
    std::istream stream(&source);
    boost::archive::binary_iarchive ar(stream, archive_flags);
    load_session::require(ar.get_library_version() >= first_version_with_short_class_numbers,
                          "the archive's library version is older than this reader checks");
    network.load_cells(ar, every_version);
    network.load_cell_links(ar, every_version);
    load_session::require(source.bytes_left() == 0, "bytes follow the end of the archive");
}

const char* const larger_than_any_network = "the file is larger than any network this program makes";

// False, with the reason in `refusal`, when `bytes` cannot be a network file of this program
// whatever the archive would find in them.
bool may_be_a_network_file(const std::vector<char>& bytes, std::string& refusal) {
    if (bytes.size() > largest_network_file_bytes) {
        refusal = larger_than_any_network;
        return false;
    }
    if (!begins_with_archive_signature(bytes)) {
        refusal = "the file does not begin with the archive's signature";
        return false;
    }
    return true;
}

// Why a load that `failure` ended refuses its file. The archive reports every read past the last
// byte as a failure of its stream; over bytes in memory it can only mean that they ran out.
std::string refusal_for(const std::exception& failure) {
    const auto* archive_failure = dynamic_cast<const boost::archive::archive_exception*>(&failure);
    if (archive_failure != nullptr && archive_failure->code == boost::archive::archive_exception::input_stream_error) {
        return "the file ends before its network does";
    }
    return failure.what();
}

// Reads the network that `bytes` hold into the four container pointers. Returns false, with the
// pointers null, everything the archive made freed and the reason in `refusal`, when the bytes
// cannot be a network file or are damaged. The bytes are freed when it returns.
bool read_network(ai::PC& network, std::vector<char> bytes, std::string& refusal) {
    if (!may_be_a_network_file(bytes, refusal)) {
        return false;
    }
    byte_source source(std::move(bytes));
    load_session session(source);
    load_allocation_mode allocation;
    try {
        read_both_passes(network, source);
        return true;
    } catch (const std::exception& failure) {
        forget_containers();
        session.release_created();
        refusal = refusal_for(failure);
        return false;
    }
}

// The bytes left in `stream` from its position on when the stream can tell without reading them,
// else -1. The position is kept.
std::streamoff length_left(std::istream& stream) {
    std::streambuf& buffer = *stream.rdbuf();
    const std::streamoff here = buffer.pubseekoff(0, std::ios::cur, std::ios::in);
    const std::streamoff end = buffer.pubseekoff(0, std::ios::end, std::ios::in);
    if (here < 0 || end < here || buffer.pubseekpos(here, std::ios::in) != here) {
        return -1;
    }
    return end - here;
}

// Everything `stream` holds from its position on, read a chunk at a time into `bytes`. False, with
// `bytes` freed, when it holds more than `most` bytes: found without reading when the stream tells
// its length, else once one byte more has been read. A length told beforehand sizes `bytes` once,
// so that the file is neither copied nor held twice while it is read.
bool read_at_most(std::istream& stream, std::size_t most, std::vector<char>& bytes) {
    constexpr std::size_t chunk_bytes = 1 << 16;
    const std::streamoff length = length_left(stream);
    if (length > static_cast<std::streamoff>(most)) {
        return false;
    }
    if (length >= 0) {
        bytes.reserve(static_cast<std::size_t>(length) + chunk_bytes);
    }
    std::size_t filled = 0;
    while (stream && filled <= most) {
        bytes.resize(filled + chunk_bytes);
        stream.read(bytes.data() + filled, static_cast<std::streamsize>(chunk_bytes));
        filled += static_cast<std::size_t>(stream.gcount());
    }
    if (filled > most) {
        bytes = std::vector<char>();
        return false;
    }
    bytes.resize(filled);
    return true;
}

// A refused load leaves a fresh network, and gives back to the system the memory that it freed: it
// freed it in the calling thread's heap arena, where no other thread's load would reuse it.
// REQUIRES: the network lock is held and the network has no containers.
bool refuse(ai::PC& network) {
    network.create_containers();
    platform::trim_heap();
    return false;
}

// A load refused before anything is read.
bool refuse_unread(ai::PC& network) {
    ai::network_lock_hold lock;
    network.destroy_containers();
    return refuse(network);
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

bool load_network_from_bytes(ai::PC& network, std::vector<char> bytes) {
    std::string refusal;
    return load_network_from_bytes(network, std::move(bytes), refusal);
}

bool load_network_from_bytes(ai::PC& network, std::vector<char> bytes, std::string& refusal) {
    ai::network_lock_hold lock;
    network.destroy_containers();
    refusal.clear();
    if (read_network(network, std::move(bytes), refusal)) {
        return true;
    }
    return refuse(network);
}

bool load_network_from_stream(ai::PC& network, std::istream& stream, std::string& refusal) {
    std::vector<char> bytes;
    if (!read_at_most(stream, largest_network_file_bytes, bytes)) {
        refusal = larger_than_any_network;
        return refuse_unread(network);
    }
    return load_network_from_bytes(network, std::move(bytes), refusal);
}

}  // namespace persistence
