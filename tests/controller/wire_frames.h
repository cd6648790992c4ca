#pragma once
// The simulator's side of a connection in the tests: frames written and read as raw bytes.

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

struct wireFrame {
  std::int32_t command = -1;
  std::string data;
};

// A socket with a time limit on its waits (SO_RCVTIMEO) is interrupted by any signal the process
// receives, even one it ignores, such as the end of a child that std::system started.
inline bool interrupted(ssize_t step) { return step < 0 && errno == EINTR; }

inline bool writeBytes(int socket, const std::string& bytes) {
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t step = ::send(socket, bytes.data() + written, bytes.size() - written, MSG_NOSIGNAL);
    if (interrupted(step)) continue;
    if (step <= 0) return false;
    written += static_cast<std::size_t>(step);
  }
  return true;
}

inline bool readBytes(int socket, char* bytes, std::size_t length) {
  std::size_t got = 0;
  while (got < length) {
    const ssize_t step = ::recv(socket, bytes + got, length - got, 0);
    if (interrupted(step)) continue;
    if (step <= 0) return false;
    got += static_cast<std::size_t>(step);
  }
  return true;
}

inline std::string frameBytes(std::int32_t command, const std::string& data) {
  std::string bytes;
  for (const std::int32_t field : {std::int32_t{12}, command, static_cast<std::int32_t>(data.size())}) {
    bytes.append(reinterpret_cast<const char*>(&field), sizeof field);
  }
  return bytes + data;
}

inline bool writeFrame(int socket, std::int32_t command, const std::string& data = "") {
  return writeBytes(socket, frameBytes(command, data));
}

// Reads one frame; command -1 when the connection ended first.
inline wireFrame readFrame(int socket) {
  std::int32_t header[3] = {0, 0, 0};
  wireFrame frame;
  if (!readBytes(socket, reinterpret_cast<char*>(header), sizeof header)) return frame;
  std::string data(static_cast<std::size_t>(header[2]), '\0');
  if (!readBytes(socket, data.data(), data.size())) return frame;
  frame.command = header[1];
  frame.data = data;
  return frame;
}

template <class Value>
std::string bytesOf(const Value& value) {
  return std::string(reinterpret_cast<const char*>(&value), sizeof value);
}

template <class Value>
Value valueAt(const std::string& data, std::size_t offset = 0) {
  Value value{};
  if (data.size() >= offset + sizeof value) std::memcpy(&value, data.data() + offset, sizeof value);
  return value;
}
