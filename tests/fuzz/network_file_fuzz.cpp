// Loads each input as the network file. A load that fails must leave a fresh network, byte for byte
// the network that a fresh network object saves, with the network lock free and the thread's
// allocation mode as it was; a load that succeeds must give a network whose own file loads again and
// is saved unchanged, that takes the controller's steps in learning and in prediction mode through
// every pass a step runs, and whose file after them loads again. The server resets the histories
// after a load; the steps here take the network as loaded, so that every value the file holds meets
// the passes. Leaks and faults are the sanitizer's to find.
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
#include "platform/random15.h"
#include "tests/network_object/network_drive.h"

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

struct drivenStep {
  int number;
  drive_mode mode;
};
// Two steps in each mode, each pair from a step that decides a new action, so that the learning
// pass runs and the annealer runs in both modes; learning first, so that the prediction steps
// meet what learning made of the file.
constexpr drivenStep drivenSteps[] = {
    {0, drive_mode::learning}, {1, drive_mode::learning}, {4, drive_mode::prediction}, {5, drive_mode::prediction}};
constexpr unsigned driveSeed = 25;

void driveSteps(ai::operant_network& network) {
  platform::seed_random15(driveSeed);
  network_drive drive(network);
  for (const drivenStep& step : drivenSteps) {
    drive.step(step.number, step.mode);
  }
}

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
  driveSteps(network);
  require(allocationModeAtRest());
  require(persistence::load_network_from_bytes(network, saved_bytes(network)));
  return 0;
}
