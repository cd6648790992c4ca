#pragma once
// Connections for the socket tests: both ends of a local stream, each end a myTcpSocket that
// counts its own user of the socket library.

#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "syslib/myTcpSocket.h"

// A myTcpSocket over an existing descriptor, with the library start-up its destructor balances.
inline std::unique_ptr<myTcpSocket> adoptSocket(platform::socket_handle socket) {
  myTcpSocket::startupWinsock();
  auto adopted = std::make_unique<myTcpSocket>(noSystemSocket{});
  adopted->setSocketId(socket);
  return adopted;
}

// Two connected ends of a local stream.
struct socketPair {
  socketPair() {
    int ends[2] = {-1, -1};
    socketpair(AF_UNIX, SOCK_STREAM, 0, ends);
    receiver = adoptSocket(ends[0]);
    sender = adoptSocket(ends[1]);
  }
  // Ends the sender's side so the receiver sees the stream close after what was written.
  void closeSender() { shutdown(sender->getSocketId(), SHUT_WR); }

  std::unique_ptr<myTcpSocket> receiver;
  std::unique_ptr<myTcpSocket> sender;
};

// The bytes of a frame as a peer writes them: three little-endian integers, then `data`.
inline std::string frameBytes(std::int32_t headerSize, std::int32_t command, std::int32_t dataLength,
                              const std::string& data = "") {
  std::string bytes;
  for (std::int32_t field : {headerSize, command, dataLength}) {
    bytes.append(reinterpret_cast<const char*>(&field), sizeof field);
  }
  return bytes + data;
}

// Writes every byte of `bytes` to `socket`.
inline void writeAll(platform::socket_handle socket, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t step = send(socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
    if (step <= 0) return;
    written += static_cast<std::size_t>(step);
  }
}
