#pragma once
// One IPv4 stream socket with its port, blocking flag and local address, and the setters and
// getters of its socket-level options. Failures to make the socket or to set or read an option
// end the program (report, 10 s pause, exit code 1).

#include <cstdint>

#include "platform/stream_socket.h"

// The port the server listens on.
constexpr std::uint16_t serverPort = 1230;

// Selects the constructor that makes no system socket (for accepted connections).
struct noSystemSocket {};

class mySocket {
 public:
  // A new blocking socket for port 1230 on every local address.
  mySocket();
  // A new blocking socket for `local` (tests keep to the loopback address).
  explicit mySocket(const platform::ipv4_endpoint& local);
  // No system socket yet; port and address are 0. `setSocketId` stores one.
  explicit mySocket(noSystemSocket);
  mySocket(const mySocket&) = delete;
  mySocket& operator=(const mySocket&) = delete;
  // Closes the socket; the outcome is not looked at.
  virtual ~mySocket();

  void setDebug(std::int32_t on);
  void setReuseAddr(std::int32_t on);
  void setKeepAlive(std::int32_t on);
  // Nonzero seconds (16 bits used) switch lingering on for that long; 0 switches it off.
  void setLingerSeconds(std::int32_t seconds);
  // Switches lingering on or off with 0 seconds.
  void setLingerOnOff(bool on);
  void setSendBufSize(std::int32_t bytes);
  void setReceiveBufSize(std::int32_t bytes);
  // Switches the socket only when `blocking` differs from the flag.
  void setSocketBlocking(bool blocking);

  std::int32_t getDebug();
  std::int32_t getReuseAddr();
  std::int32_t getKeepAlive();
  std::int32_t getLingerSeconds();
  bool getLingerOnOff();
  std::int32_t getSendBufSize();
  std::int32_t getReceiveBufSize();

  platform::socket_handle getSocketId() const { return socketId; }
  void setSocketId(platform::socket_handle socket) { socketId = socket; }
  std::uint16_t getPortNumber() const { return port; }
  std::int32_t getSocketBlocking() const { return blocking; }

 protected:
  std::uint16_t port = 0;
  platform::socket_handle socketId = platform::no_socket;
  std::int32_t blocking = 1;
  platform::ipv4_endpoint address;

 private:
  void setOption(platform::socket_option option, std::int32_t value, const char* messagePrefix);
  std::int32_t getOption(platform::socket_option option, const char* messagePrefix);
  void setLinger(bool on, std::uint16_t seconds);
  void getLinger(bool& on, std::int32_t& seconds);
};
