#pragma once
// The save button's save of the network under its default name, with a failure made known.

#include "network_object/operant_quorin1_with_echolines_ct.h"

// Writes the network to its file; a previous file stays whole until the new one is complete.
// False, with the failure reported on the console (or the page, while it owns the terminal) and in
// the server log, when it cannot be written or is not known to have reached the disk (the report
// says which).
bool saveNetworkFile(ai::operant_network& network);
