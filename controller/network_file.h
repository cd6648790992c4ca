#pragma once
// The save button's save of the network under its default name, with a failure made known, and
// the report of a load that failed.

#include <string>

#include "network_object/operant_quorin1_with_echolines_ct.h"

// Writes the network to its file; a previous file stays whole until the new one is complete.
// False, with the failure reported on the console (or the page, while it owns the terminal) and in
// the server log, when it cannot be written or is not known to have reached the disk (the report
// says which).
bool saveNetworkFile(ai::operant_network& network);

// Reports on the console (or the page) and in the server log that the network could not be loaded
// from `fileName` for `failure` and that a fresh network takes its place.
void reportFailedLoad(const std::string& fileName, const std::string& failure);

// False only when nothing at all stands under `fileName`; true for a file, a directory, a link that
// leads nowhere, and a name that cannot be looked at. A load from such a name failed for another
// reason than that there was nothing to load.
bool anythingNamed(const std::string& fileName);
