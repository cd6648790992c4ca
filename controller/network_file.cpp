#include "controller/network_file.h"

#include <iostream>
#include <mutex>

#include "persistence/network_file.h"
#include "syslib/server_globals.h"

namespace {

void reportFailedSave(const std::string& fileName, const std::string& failure) {
  const std::string text = "ERROR: the network could not be saved to " + fileName + ": " + failure;
  std::cout << text << std::endl;
  const std::lock_guard<std::mutex> logLines(serverLogGuard);
  serverLog << text << std::endl;
}

}  // namespace

bool saveNetworkFile(ai::operant_network& network) {
  const std::string fileName = network.get_file_name();
  const persistence::save_outcome outcome = persistence::save_network_file(fileName);
  if (!outcome.saved) reportFailedSave(fileName, outcome.failure);
  return outcome.saved;
}

bool loadNetworkFile(ai::operant_network& network) { return persistence::load_network_file(network.get_file_name()); }
