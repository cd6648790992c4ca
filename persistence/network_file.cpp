/*
 * Saves the network to a named file and loads it back. A save builds the whole archive in memory
 * first and only then hands the bytes to platform::replace_file_durably, so an archive failure
 * touches no file; either failure comes back in a save_outcome with its message. A load holds the
 * network lock, reads the file whole and passes non-empty bytes to the byte loader; with no bytes
 * it rebuilds empty containers itself.
 */
#include "persistence/network_file.h"

#include <exception>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <system_error>
#include <utility>
#include <vector>

#include "network/cell_containers.h"
#include "network_object/network_lock_hold.h"
#include "persistence/byte_buffers.h"
#include "persistence/network_stream.h"
#include "platform/durable_file.h"
#include "platform/last_error.h"

namespace persistence {
namespace {

// The archive of the whole network, built in memory. Throws std::exception when the archive fails.
std::vector<char> network_archive() {
    byte_sink sink;
    std::ostream stream(&sink);
    save_network_to_stream(stream);
    return sink.bytes();
}

// The file's bytes, or nothing when it is missing, empty or cannot be read whole.
std::vector<char> file_bytes(const std::string& name) {
    std::error_code error;
    // The error_code form of file_size reports a missing or unreadable file without throwing.
    const std::uintmax_t size = std::filesystem::file_size(name, error);
    if (error || size == 0) {
        return {};
    }
    std::vector<char> bytes(size);
    std::ifstream file(name, std::ios::in | std::ios::binary);
    // A short read, such as a file truncated after its size was taken, fails the stream and yields
    // no bytes.
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        return {};
    }
    return bytes;
}

}  // namespace

save_outcome save_network_file(const std::string& name) {
    std::vector<char> bytes;
    try {
        bytes = network_archive();
    } catch (const std::exception& failure) {
        return {false, std::string("the network could not be archived: ") + failure.what()};
    }
    if (!platform::replace_file_durably(name, bytes.data(), bytes.size())) {
        return {false, name + " could not be written: " + platform::error_text(platform::last_error())};
    }
    return {true, {}};
}

bool load_network_file(const std::string& name) {
    ai::network_lock_hold lock;
    std::vector<char> bytes = file_bytes(name);
    if (!bytes.empty()) {
        return load_network_from_bytes(std::move(bytes));
    }
    // Destroying before creating replaces whatever network was there by a fresh, empty one.
    ai::static_cell_containers::destroy_containers();
    ai::static_cell_containers::create_containers();
    return false;
}

}  // namespace persistence
