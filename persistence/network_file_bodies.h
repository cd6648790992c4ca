#pragma once
// The network file as the network object reaches it: the archive passes and the stream save and
// load of this folder behind the network object's file interface. The program installs it once at
// start-up, before it makes a network.

namespace persistence {

// Installs the network file for every network object. Safe to call more than once.
void install_network_file_bodies() noexcept;

}  // namespace persistence
