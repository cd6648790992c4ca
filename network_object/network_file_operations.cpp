// The network object's side of its file: the archive slots, run by the installed network file, and
// the save and load of a stream and of a file around them.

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

network_file_access& network_file() {
    network_file_access* access = installed_network_file_access();
    if (access == nullptr) {
        throw std::logic_error("no network file is installed");
    }
    return *access;
}

// True when `name` is a file with at least one byte; a failing test counts as no file.
bool file_has_content(const std::string& name) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    return !error && size > 0;
}

}  // namespace

template <class Collection>
void quorin_1_net_ct<Collection>::save_to_stream(std::ostream& stream) {
    network_file().save_to_stream(*this, stream);
}

template <class Collection>
bool quorin_1_net_ct<Collection>::load_from_stream(std::istream& stream) {
    network_lock_hold hold;
    network_file_access* access = installed_network_file_access();
    if (access != nullptr) {
        return access->load_from_stream(*this, stream);
    }
    this->destroy_containers();
    this->create_containers();
    return false;
}

// The archive is made in memory first, so that the file on disk is replaced in one step.
template <class Collection>
network_save_outcome quorin_1_net_ct<Collection>::save_to_file(const char* name) {
    const std::string file = name != nullptr ? name : get_file_name();
    std::ostringstream archive(std::ios::out | std::ios::binary);
    try {
        save_to_stream(archive);
    } catch (const std::exception& failure) {
        return {false, "the network could not be archived: " + std::string(failure.what())};
    }
    const std::string bytes = archive.str();
    switch (platform::replace_file_durably(file, bytes.data(), bytes.size())) {
    case platform::replace_outcome::replaced:
        return {true, {}, true};
    case platform::replace_outcome::replaced_not_known_durable:
        return {false,
                file + " holds the new network, but its directory could not be flushed to disk: " +
                    platform::error_text(platform::last_error()),
                true};
    case platform::replace_outcome::unchanged:
        break;
    }
    return {false, file + " could not be written: " + platform::error_text(platform::last_error()), false};
}

template <class Collection>
bool quorin_1_net_ct<Collection>::load_from_file(const char* name) {
    network_lock_hold hold;
    const std::string file = name != nullptr ? name : get_file_name();
    this->destroy_containers();
    if (file_has_content(file)) {
        std::ifstream stream(file, std::ios::in | std::ios::binary);
        if (stream.is_open() && load_from_stream(stream)) {
            return true;
        }
    }
    this->create_containers();
    return false;
}

template <class Collection>
bool quorin_1_with_echolines_ct<Collection>::load_from_file_and_reset(const char* name, bool reset) {
    const bool loaded = this->load_from_file(name);
    if (reset) {
        reset_cell_histories();
    }
    return loaded;
}

template <class Collection>
void operant_quorin1_with_echolines_ct<Collection>::save_cells(boost::archive::binary_oarchive& ar, unsigned version) {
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

template void quorin_1_net_ct<PC>::save_to_stream(std::ostream&);
template bool quorin_1_net_ct<PC>::load_from_stream(std::istream&);
template network_save_outcome quorin_1_net_ct<PC>::save_to_file(const char*);
template bool quorin_1_net_ct<PC>::load_from_file(const char*);
template bool quorin_1_with_echolines_ct<PC>::load_from_file_and_reset(const char*, bool);
template void operant_network::save_cells(boost::archive::binary_oarchive&, unsigned);
template void operant_network::load_cells(boost::archive::binary_iarchive&, unsigned);
template void operant_network::save_cell_links(boost::archive::binary_oarchive&, unsigned);
template void operant_network::load_cell_links(boost::archive::binary_iarchive&, unsigned);

}  // namespace ai
