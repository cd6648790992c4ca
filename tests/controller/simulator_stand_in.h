#pragma once
// A robot simulator for the tests and the benchmark: connects to the server over the loopback
// address, sends commands and answers the server's requests from a scripted scene (a step
// counter, buttons that are pressed or not, handles for every name). Every request of a step is
// kept, so a test can read the exact sequence back.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "wire_frames.h"

class simulatorStandIn {
 public:
  static constexpr std::uint16_t serverPort = 1230;

  simulatorStandIn() = default;
  simulatorStandIn(const simulatorStandIn&) = delete;
  simulatorStandIn& operator=(const simulatorStandIn&) = delete;
  ~simulatorStandIn() { disconnect(); }

  // Connects to 127.0.0.1:1230; false when nobody listens.
  bool connectToServer() {
    disconnect();
    socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(serverPort);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(socket, reinterpret_cast<sockaddr*>(&server), sizeof server) == 0) return true;
    disconnect();
    return false;
  }

  void disconnect() {
    if (socket >= 0) ::close(socket);
    socket = -1;
  }

  int descriptor() const { return socket; }

  // The scene: what the next step counter request answers, and which buttons read pressed.
  int stepCounter = 0;
  std::map<std::string, bool> pressed;
  // Answers the object handle request of this name with a reply of this command id instead of 1.
  std::string wrongReplyFor;
  static constexpr std::int32_t wrongReplyCommand = 7;

  // What the server sent during one command: every request, and how the command ended.
  struct exchange {
    bool acknowledged = false;
    bool completed = false;
    std::vector<wireFrame> requests;
  };

  // Sends one step command and answers its requests until the completion message (or the end of
  // the connection). The step counter advances by one afterwards.
  exchange step() {
    writeFrame(socket, 5);
    exchange result = serveUntilCompletion();
    ++stepCounter;
    return result;
  }

  exchange manualCommand(std::int32_t command) {
    writeFrame(socket, 15, bytesOf(command));
    return serveUntilCompletion();
  }

  // Sends command 4; true when it was acknowledged.
  bool closeCommand() {
    writeFrame(socket, 4);
    return readFrame(socket).command == 2;
  }

  // True when the server has closed this connection (reads only its end).
  bool serverClosedConnection() { return readFrame(socket).command == -1; }

  // Ends the connection from this side and waits until the server has closed its own end, so that
  // the server holds no descriptor of it any more; false when the server sent something instead.
  bool disconnectOnceTheServerHasClosed() {
    ::shutdown(socket, SHUT_WR);
    const bool closed = serverClosedConnection();
    disconnect();
    return closed;
  }

 private:
  exchange serveUntilCompletion() {
    exchange result;
    for (;;) {
      const wireFrame frame = readFrame(socket);
      if (frame.command == -1) return result;
      if (frame.command == 2) {
        result.acknowledged = true;
        continue;
      }
      if (frame.command == 25) {
        result.completed = true;
        return result;
      }
      result.requests.push_back(frame);
      answer(frame);
    }
  }

  std::int32_t handleOf(const std::string& name) {
    const auto found = handles.find(name);
    if (found != handles.end()) return found->second;
    const std::int32_t handle = static_cast<std::int32_t>(handles.size()) + 100;
    handles[name] = handle;
    names[handle] = name;
    return handle;
  }

  static std::string nameIn(const wireFrame& frame) { return std::string(frame.data.c_str()); }

  void answer(const wireFrame& frame) {
    switch (frame.command) {
      case 16: writeFrame(socket, 1, bytesOf(std::int32_t{stepCounter})); break;
      case 3:
      case 17: {
        const std::string name = nameIn(frame);
        writeFrame(socket, name == wrongReplyFor ? wrongReplyCommand : 1, bytesOf(handleOf(name)));
        break;
      }
      case 4: {
        const bool isPressed = pressed[names[valueAt<std::int32_t>(frame.data)]];
        writeFrame(socket, 1, std::string(1, isPressed ? '\1' : '\0'));
        break;
      }
      default: break;
    }
  }

  int socket = -1;
  std::map<std::string, std::int32_t> handles;
  std::map<std::int32_t, std::string> names;
};
