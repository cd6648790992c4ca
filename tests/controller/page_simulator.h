#pragma once
// A stand-in for the robot simulator in the status page's end-to-end tests: it connects to the
// server over loopback, sends step commands and answers the step's requests, with buttons that a
// test presses and releases.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>

#include "wire_frames.h"

class pageSimulator {
 public:
  static constexpr std::uint16_t serverPort = 1230;

  pageSimulator() = default;
  pageSimulator(const pageSimulator&) = delete;
  pageSimulator& operator=(const pageSimulator&) = delete;
  ~pageSimulator() { disconnect(); }

  // Connects, trying again while the server is starting; false when it never listens.
  bool connectToServer(std::chrono::seconds patience) {
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline) {
      if (tryConnect()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }

  void disconnect() {
    if (connection >= 0) ::close(connection);
    connection = -1;
  }

  // The button whose object name contains `name` ("button_save", say) reads as `pressed`.
  void setButton(const std::string& name, bool pressed) { buttons[name] = pressed; }

  // One step command, its requests answered, until the server reports the step done. False when
  // the connection ends first.
  bool step() {
    if (!writeFrame(connection, stepCommand)) return false;
    ++stepCounter;
    for (;;) {
      const wireFrame frame = readFrame(connection);
      if (frame.command < 0) return false;
      if (frame.command == stepDoneMessage) return true;
      if (!answer(frame)) return false;
    }
  }

 private:
  static constexpr std::int32_t replyCommand = 1;
  static constexpr std::int32_t stepCommand = 5;
  static constexpr std::int32_t stepDoneMessage = 25;
  static constexpr std::int32_t stepCounterRequest = 16;
  static constexpr std::int32_t objectHandleRequest = 3;
  static constexpr std::int32_t boolValueRequest = 4;
  static constexpr std::int32_t motorHandleRequest = 17;

  bool tryConnect() {
    disconnect();
    connection = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(serverPort);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
    disconnect();
    return false;
  }

  bool answer(const wireFrame& frame) {
    switch (frame.command) {
      case stepCounterRequest: return writeFrame(connection, replyCommand, bytesOf(stepCounter));
      case objectHandleRequest: return writeFrame(connection, replyCommand, bytesOf(handleOf(frame.data)));
      case motorHandleRequest: return writeFrame(connection, replyCommand, bytesOf(handleOf(frame.data)));
      case boolValueRequest: {
        const char pressed = buttonPressed(valueAt<std::int32_t>(frame.data)) ? 1 : 0;
        return writeFrame(connection, replyCommand, std::string(1, pressed));
      }
      default: return true;  // acknowledgements, status texts, flags and velocities need no reply
    }
  }

  std::int32_t handleOf(const std::string& nameWithZero) {
    const std::string name = nameWithZero.substr(0, nameWithZero.find('\0'));
    const auto known = handles.find(name);
    if (known != handles.end()) return known->second;
    const std::int32_t handle = static_cast<std::int32_t>(handles.size()) + 1;
    handles[name] = handle;
    return handle;
  }

  bool buttonPressed(std::int32_t handle) const {
    for (const auto& [objectName, objectHandle] : handles) {
      if (objectHandle != handle) continue;
      for (const auto& [button, pressed] : buttons) {
        if (objectName.find(button) != std::string::npos) return pressed;
      }
    }
    return false;
  }

  int connection = -1;
  std::int32_t stepCounter = 100;
  std::map<std::string, std::int32_t> handles;
  std::map<std::string, bool> buttons;
};
