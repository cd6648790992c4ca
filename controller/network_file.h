#pragma once
// The network file under the network's default name, in the working directory.

#include "network_object/operant_quorin1_with_echolines_ct.h"

// Writes the network to its file; a previous file stays whole until the new one is complete.
// False, with the failure reported on the console and in the server log, when it cannot be written.
bool saveNetworkFile(ai::operant_network& network);

// Reads the network from its file. False, with fresh containers, when the file is missing, empty or
// not a whole network file.
bool loadNetworkFile(ai::operant_network& network);
