/*
 * Hands out bytes from the window [start, end) of a 4096-byte chunk and receives from the socket
 * only when the window is empty. Once ended is set, refill returns 0 without receiving.
 */
#include "syslib/receiveBuffer.h"

#include <algorithm>
#include <cstring>

int receiveBuffer::refill(platform::socket_handle socket) {
  // The window is emptied before receiving, so a 0 or failed receive leaves nothing held.
  start = 0;
  end = 0;
  if (ended) return 0;
  const int received = platform::socket_receive(socket, bytes, capacity);
  if (received > 0) end = received;
  return received;
}

int receiveBuffer::readExactly(platform::socket_handle socket, char* target, int length) {
  int copied = 0;
  while (copied < length) {
    if (start == end) {
      const int received = refill(socket);
      if (received <= 0) return received;
    }
    const int step = std::min(length - copied, end - start);
    // A null target, which is what skip passes, consumes the bytes without copying them.
    if (target != nullptr) std::memcpy(target + copied, bytes + start, static_cast<std::size_t>(step));
    start += step;
    copied += step;
  }
  return length;
}

int receiveBuffer::skip(platform::socket_handle socket, int length) {
  return readExactly(socket, nullptr, length);
}

void receiveBuffer::endConnection() {
  start = 0;
  end = 0;
  ended = true;
}
