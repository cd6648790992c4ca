#pragma once
// How every end-to-end test lets go of a server binary it ran, in this order: the server's process
// has ended (killed first when a failed test left it running) and been waited for; port 1230 is
// free again; only then is the working directory removed. The next test so finds the port free,
// and no process still writes into a directory while it is being removed.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <system_error>
#include <thread>

#include "simulator_stand_in.h"

namespace serverTeardown {

// Generous, for a loaded machine and a sanitizer build: a killed process ends in milliseconds.
constexpr std::chrono::seconds endPatience{30};
constexpr std::chrono::seconds portPatience{30};

// True when a server could bind port 1230 now. Binds as the server does, with address reuse, so
// that only a listener counts and not the closed connections an ended server leaves behind.
inline bool portIsFree() {
  const int probe = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (probe < 0) return false;
  const int on = 1;
  setsockopt(probe, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(simulatorStandIn::serverPort);
  const bool bound = ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(probe);
  return bound;
}

// Waits until the port is free; false when it is still taken after `patience`.
inline bool waitUntilPortIsFree(std::chrono::milliseconds patience = portPatience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  while (!portIsFree()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Waits for the port after the server's end; "" when it is free, else the problem.
inline std::string portReleased() {
  return waitUntilPortIsFree() ? "" : "port 1230 is still taken after the server ended\n";
}

// Removes `directory` and everything in it; "" when it is gone, else why it is not.
// REQUIRES: no process writes into it any more.
inline std::string removeDirectory(const std::filesystem::path& directory) {
  std::error_code failure;
  std::filesystem::remove_all(directory, failure);
  return failure ? "cannot remove " + directory.string() + ": " + failure.message() + "\n" : "";
}

}  // namespace serverTeardown
