#pragma once
// What a saved network file says about the memory its network holds: whether it loads as a whole
// network, and the bytes that its association array's classifier lists fill in memory.

#include <cstddef>
#include <string>

struct networkFileAccount {
  bool loaded = false;
  long classifiers = 0;
  // Whole segments of the classifier lists, as they are allocated.
  std::size_t classifierBytes = 0;
};

// Loads the network file at `path` into a network object of this process and counts its
// classifiers. REQUIRES: the memory manager has started; no other network object lives.
networkFileAccount accountOfNetworkFile(const std::string& path);
