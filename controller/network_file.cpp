#include "controller/network_file.h"

#include <iostream>
#include <mutex>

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
  const ai::network_save_outcome outcome = network.save_to_file(nullptr);
  if (!outcome.saved) reportFailedSave(network.get_file_name(), outcome.failure);
  return outcome.saved;
}
