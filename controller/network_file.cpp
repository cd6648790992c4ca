/*
 * Saves the network through its own save and turns a failed save or load into a console report.
 * file_replaced separates a save that wrote the file but may not have reached the disk from one
 * that wrote nothing.
 */
#include "controller/network_file.h"

#include <filesystem>
#include <system_error>

#include "controller/console_line_router.h"

namespace {

void reportFailedSave(const std::string& fileName, const ai::network_save_outcome& outcome) {
  const std::string headline = outcome.file_replaced
                                   ? "ERROR: the network's save to " + fileName + " may not survive a system stop: "
                                   : "ERROR: the network could not be saved to " + fileName + ": ";
  reportOnConsole(headline + outcome.failure);
}

}  // namespace

bool saveNetworkFile(ai::operant_network& network) {
  const ai::network_save_outcome outcome = network.save_to_file(nullptr);
  if (!outcome.saved) reportFailedSave(network.get_file_name(), outcome);
  return outcome.saved;
}

void reportFailedLoad(const std::string& fileName, const std::string& failure) {
  reportOnConsole("ERROR: the network could not be loaded from " + fileName + ": " + failure +
                  "; a fresh network takes its place");
}

bool anythingNamed(const std::string& fileName) {
  std::error_code error;
  // The error code keeps symlink_status from throwing. An unreadable name yields a type other than
  // not_found and counts as present, and a dangling link is not followed.
  return std::filesystem::symlink_status(fileName, error).type() != std::filesystem::file_type::not_found;
}
