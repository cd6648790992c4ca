// The network object's side of its file: the archive slots, run by the installed network file, and
// the save and load of a stream and of a file around them.

#include <cerrno>
#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

#include "network_object/network_file_access.h"
#include "network_object/network_lock_hold.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "platform/durable_file.h"
#include "platform/last_error.h"

namespace ai {
namespace {

// The same text serves as the logic_error's message and as the refusal of a load.
const char* const no_network_file = "no network file is installed";

network_file_access& network_file() {
    network_file_access* access = installed_network_file_access();
    if (access == nullptr) {
        // A save reaches this through `save_to_stream`, and `save_to_file` catches it and reports
        // it as a failed archive. Called from the archive slots, it propagates to the caller.
        throw std::logic_error(no_network_file);
    }
    return *access;
}

// Replaces `network` by the one `stream` holds, through the installed network file; without one,
// leaves a fresh network.
bool load_through_network_file(PC& network, std::istream& stream, std::string& refusal) {
    // The network lock is held across the whole replacement, as `load_from_stream` requires.
    network_lock_hold hold;
    network_file_access* access = installed_network_file_access();
    if (access != nullptr) {
        return access->load_from_stream(network, stream, refusal);
    }
    network.destroy_containers();
    network.create_containers();
    refusal = no_network_file;
    return false;
}

// Opens `name` for a load. False, with the reason in `refusal`, when it is no file that can be read
// or holds nothing.
bool open_to_load(const std::string& name, std::ifstream& stream, std::string& refusal) {
    std::error_code error;
    // The error_code overload does not throw. A missing or unreadable path ends the load with the
    // system's message.
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error) {
        refusal = error.message();
        return false;
    }
    // An empty file is refused here, before any stream is opened on it.
    if (size == 0) {
        refusal = "the file is empty";
        return false;
    }
    stream.open(name, std::ios::in | std::ios::binary);
    if (!stream.is_open()) {
        // The stream's open leaves the system's reason in errno.
        refusal = std::generic_category().message(errno);
        return false;
    }
    return true;
}

}  // namespace

template <class Collection>
void quorin_1_net_ct<Collection>::save_to_stream(std::ostream& stream) {
    network_file().save_to_stream(*this, stream);
}

template <class Collection>
bool quorin_1_net_ct<Collection>::load_from_stream(std::istream& stream) {
    std::string refusal;
    return load_through_network_file(*this, stream, refusal);
}

// The archive is made in memory first, so that the file on disk is replaced in one step.
template <class Collection>
network_save_outcome quorin_1_net_ct<Collection>::save_to_file(const char* name) {
    const std::string file = name != nullptr ? name : get_file_name();
    // The archive is collected into one string so that `replace_file_durably` receives all its
    // bytes in a single call.
    std::ostringstream archive(std::ios::out | std::ios::binary);
    try {
        save_to_stream(archive);
    } catch (const std::exception& failure) {
        // A throw from the archive or from `network_file` is turned into a failed outcome. The
        // file is untouched and `file_replaced` keeps its default of false.
        return {false, "the network could not be archived: " + std::string(failure.what())};
    }
    const std::string bytes = archive.str();
    switch (platform::replace_file_durably(file, bytes.data(), bytes.size())) {
    case platform::replace_outcome::replaced:
        return {true, {}, true};
    case platform::replace_outcome::replaced_not_known_durable:
        // The save is not reported as saved, but `file_replaced` is true because the file already
        // holds the new network.
        return {false,
                file + " holds the new network, but its directory could not be flushed to disk: " +
                    platform::error_text(platform::last_error()),
                true};
    // An unchanged file falls through to the failure below, with the system's last error as its
    // reason.
    case platform::replace_outcome::unchanged:
        break;
    }
    return {false, file + " could not be written: " + platform::error_text(platform::last_error()), false};
}

template <class Collection>
bool quorin_1_net_ct<Collection>::load_from_file(const char* name) {
    std::string refusal;
    // Same as the overload below, with the refusal text discarded.
    return load_from_file(name, refusal);
}

template <class Collection>
bool quorin_1_net_ct<Collection>::load_from_file(const char* name, std::string& refusal) {
    network_lock_hold hold;
    const std::string file = name != nullptr ? name : get_file_name();
    // The containers are destroyed before the file is opened. The lock is held from this point
    // until they are filled or re-created.
    this->destroy_containers();
    std::ifstream stream;
    // The load runs only when the file opened, because `&&` stops at the first false.
    if (open_to_load(file, stream, refusal) && load_through_network_file(*this, stream, refusal)) {
        return true;
    }
    // Reached when the open or the load failed, so the network object is left with containers
    // after any failure.
    this->create_containers();
    return false;
}

template <class Collection>
bool quorin_1_with_echolines_ct<Collection>::load_from_file_and_reset(const char* name, bool reset) {
    const bool loaded = this->load_from_file(name);
    // The histories are reset whenever `reset` is set, even when the load failed.
    if (reset) {
        reset_cell_histories();
    }
    return loaded;
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::save_cells(boost::archive::binary_oarchive& ar, unsigned version) {
    // Each archive slot forwards to the installed network file, and throws logic_error through
    // `network_file` when none is installed.
    network_file().save_cells(ar, version);
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::load_cells(boost::archive::binary_iarchive& ar, unsigned version) {
    network_file().load_cells(ar, version);
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::save_cell_links(boost::archive::binary_oarchive& ar,
                                                                    unsigned version) {
    network_file().save_cell_links(ar, version);
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::load_cell_links(boost::archive::binary_iarchive& ar,
                                                                    unsigned version) {
    network_file().load_cell_links(ar, version);
}

// These explicit instantiations for `PC` and `operant_network` provide the file operations that
// other translation units link against.
template void quorin_1_net_ct<PC>::save_to_stream(std::ostream&);
template bool quorin_1_net_ct<PC>::load_from_stream(std::istream&);
template network_save_outcome quorin_1_net_ct<PC>::save_to_file(const char*);
template bool quorin_1_net_ct<PC>::load_from_file(const char*);
template bool quorin_1_net_ct<PC>::load_from_file(const char*, std::string&);
template bool quorin_1_with_echolines_ct<PC>::load_from_file_and_reset(const char*, bool);
template void operant_network::save_cells(boost::archive::binary_oarchive&, unsigned);
template void operant_network::load_cells(boost::archive::binary_iarchive&, unsigned);
template void operant_network::save_cell_links(boost::archive::binary_oarchive&, unsigned);
template void operant_network::load_cell_links(boost::archive::binary_iarchive&, unsigned);

}  // namespace ai
