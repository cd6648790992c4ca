#pragma once
// The network file on disk. A save never destroys the previous file before the new one is whole:
// the archive is built in memory, written to a temporary file beside the target, flushed to disk
// and renamed over the old file. A load reads the whole file and checks it before the network uses
// it; whatever fails, the caller finds a network (the loaded one or a fresh, empty one).

#include <string>

namespace persistence {

// What became of a save: `failure` says what went wrong when the file was not replaced.
struct save_outcome {
    bool saved = false;
    std::string failure;
};

// Writes the network held in the four containers to the file `name`. A failure (an archive error,
// a full disk, a directory that cannot be written) leaves the old file as it was and is reported in
// the outcome, never thrown. Takes no lock: the caller keeps the network from changing meanwhile.
save_outcome save_network_file(const std::string& name);

// Replaces the network by the one the file `name` holds, under the network lock. Returns false,
// leaving a fresh network, when the file is missing, empty, unreadable or damaged.
bool load_network_file(const std::string& name);

}  // namespace persistence
