// Loads each input as the network file. A load that fails must leave a fresh network, byte for byte
// the network that a fresh network object saves, with the network lock free and the thread's
// allocation mode as it was; a load that succeeds must give a network whose own file loads again and
// is saved unchanged. Leaks are the sanitizer's to find.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <vector>

#include "memory/allocation_mode.h"
#include "memory/memory_manager.h"
#include "memory/myFlexiSemaphore_instance.h"
#include "network_object/operant_quorin1_with_echolines_ct.h"
#include "persistence/byte_buffers.h"
#include "persistence/network_file_bodies.h"
#include "persistence/network_stream.h"

namespace {

using bytes_t = std::vector<char>;

// Stops the run so that libFuzzer keeps the input as a crash.
void require(bool holds) {
  if (!holds) std::abort();
}

bytes_t saved_bytes(ai::PC& network) {
  persistence::byte_sink sink;
  std::ostream stream(&sink);
  persistence::save_network_to_stream(network, stream);
  return sink.bytes();
}

bool allocationModeAtRest() {
  const allocation_mode& mode = allocation_mode::current();
  const allocation_mode atRest;
  return mode.lock_depth[myFlexiSemaphore_instance.slotId] == 0 && mode.use_pool == atRest.use_pool &&
         mode.keep_pool == atRest.keep_pool && mode.pool_block_bits == atRest.pool_block_bits &&
         mode.load_pool_bits == atRest.load_pool_bits && mode.keep_alignment == atRest.keep_alignment &&
         mode.alignment == atRest.alignment;
}

struct fuzzedNetwork {
  fuzzedNetwork() : freshFile(saved_bytes(network)) {}
  ai::operant_network network;
  // What the network saves before any load.
  const bytes_t freshFile;
};

fuzzedNetwork* fuzzed = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  memory_manager::startup();
  persistence::install_network_file_bodies();
  fuzzed = new fuzzedNetwork;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t length) {
  ai::operant_network& network = fuzzed->network;
  const bytes_t file(data, data + length);
  const bool loaded = persistence::load_network_from_bytes(network, file);
  require(allocationModeAtRest());
  const bytes_t saved = saved_bytes(network);
  if (!loaded) {
    require(saved == fuzzed->freshFile);
    return 0;
  }
  require(persistence::load_network_from_bytes(network, saved));
  require(saved_bytes(network) == saved);
  return 0;
}
