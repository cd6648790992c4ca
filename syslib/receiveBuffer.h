#pragma once
// The bytes that arrived on one connection, handed out exactly in the order they came while the
// system is asked for them in chunks rather than one call per byte.

#include "platform/stream_socket.h"

class receiveBuffer {
 public:
  // Fills `target` with the next `length` bytes of `socket`. Returns `length`; 0 when the peer
  // closed the connection first; `platform::socket_failed` on a failure (its code stored as the
  // thread's last error). After 0 or a failure some of `target` may have been filled.
  int readExactly(platform::socket_handle socket, char* target, int length);

  // Drops the next `length` bytes of `socket`; results as `readExactly`.
  int skip(platform::socket_handle socket, int length);

  // Drops every byte still held and reads nothing more: from now on both reads return 0, as after
  // the peer's close. For a connection whose stream can no longer be followed.
  void endConnection();

 private:
  // One chunk from the system; returns what `platform::socket_receive` returns.
  int refill(platform::socket_handle socket);

  static constexpr int capacity = 4096;
  char bytes[capacity];
  int start = 0;
  int end = 0;
  bool ended = false;
};
