#include <memory>
#include <new>
#include <string>

#include "platform/socket_error_codes.h"
#include "syslib/myTcpSocket.h"
#include "syslib/socketFailure.h"

namespace {

// Acknowledgements from the peer carry this command id; the receiver never hands them on.
constexpr std::int32_t droppedCommand = 2;

constexpr int headerSizeBytes = sizeof(myMessageHeader::header_size);
constexpr int headerRestBytes = messageHeaderBytes - headerSizeBytes;

// A frame read whole: its header and the data that it owns.
struct frame {
  myMessageHeader header{0, 0, 0};
  std::unique_ptr<char[]> data;
};

// A failed send or receive with one of these codes means the peer has gone: no report, just the end.
bool peerEndedConnection(int code) {
  return code == platform::socket_error::connection_aborted || code == platform::socket_error::connection_reset;
}

// Ends a connection whose stream can no longer be followed: the socket is shut down, and nothing
// that was read ahead is ever handed on.
void endConnection(receiveBuffer& incoming, platform::socket_handle socket) {
  incoming.endConnection();
  platform::socket_shutdown(socket);
}

// Reports a frame that the library itself refuses, with what was wrong with it, and ends the
// connection. No call failed, so the code is 0, the library's mark for a fault it found itself.
bool rejectFrame(receiveBuffer& incoming, platform::socket_handle socket, const std::string& cause) {
  myException(0, cause + "; the connection is closed").report();
  endConnection(incoming, socket);
  return false;
}

// Handles a receive that came back with `received` bytes instead of all it asked for: 0 is the
// peer's orderly close, anything else a failure with its code stored.
bool readFailed(receiveBuffer& incoming, platform::socket_handle socket, int received) {
  if (received == 0) return false;
  const myException failure = socketFailure(wsaCall::recv, "error calling recv():\n");
  if (peerEndedConnection(failure.code)) return false;
  failure.report();
  endConnection(incoming, socket);
  return false;
}

bool readHeader(receiveBuffer& incoming, platform::socket_handle socket, myMessageHeader& header) {
  const int sizeRead = incoming.readExactly(socket, reinterpret_cast<char*>(&header.header_size), headerSizeBytes);
  if (sizeRead != headerSizeBytes) return readFailed(incoming, socket, sizeRead);
  // Compared unsigned, as the byte count it stands for, so that a negative field is refused as a
  // huge count; the report names the field as the peer sent it.
  const std::uint32_t headerSize = static_cast<std::uint32_t>(header.header_size);
  if (headerSize < static_cast<std::uint32_t>(messageHeaderBytes) ||
      headerSize > static_cast<std::uint32_t>(largestMessageHeaderBytes)) {
    return rejectFrame(incoming, socket,
                       "received a frame whose header size field says " + std::to_string(header.header_size) +
                           " bytes; a header has " + std::to_string(messageHeaderBytes) + " to " +
                           std::to_string(largestMessageHeaderBytes) + " bytes");
  }
  const int restRead = incoming.readExactly(socket, reinterpret_cast<char*>(&header.cmd_id), headerRestBytes);
  if (restRead != headerRestBytes) return readFailed(incoming, socket, restRead);
  const int extraBytes = header.header_size - messageHeaderBytes;
  const int skipped = incoming.skip(socket, extraBytes);
  if (skipped != extraBytes) return readFailed(incoming, socket, skipped);
  return true;
}

bool readData(receiveBuffer& incoming, platform::socket_handle socket, frame& received) {
  std::int32_t& length = received.header.data_len;
  if (length <= 0) {
    length = 0;
    return true;
  }
  if (length > largestMessageDataBytes) {
    return rejectFrame(incoming, socket,
                       "received a frame whose data length field says " + std::to_string(length) +
                           " bytes; a frame carries at most " + std::to_string(largestMessageDataBytes) + " bytes");
  }
  received.data.reset(new (std::nothrow) char[static_cast<std::size_t>(length)]);
  if (!received.data) {
    return rejectFrame(incoming, socket,
                       "no memory for the " + std::to_string(length) + " data bytes of a received frame");
  }
  const int dataRead = incoming.readExactly(socket, received.data.get(), length);
  if (dataRead != length) return readFailed(incoming, socket, dataRead);
  return true;
}

bool sendAll(platform::socket_handle socket, const char* bytes, int length) {
  int sent = 0;
  while (sent < length) {
    const int taken = platform::socket_send(socket, bytes + sent, length - sent);
    if (taken <= 0) return false;
    sent += taken;
  }
  return true;
}

int sendFailed() {
  const myException failure = socketFailure(wsaCall::send, "error calling send():\n");
  if (peerEndedConnection(failure.code)) return connectionClosed;
  failure.report();
  throw failure;
}

}  // namespace

int myTcpSocket::sendMessage(myMessage& message, myTcpSocket& socket) {
  message.header_size = messageHeaderBytes;
  const myMessageHeader header = message;
  if (!sendAll(socket.socketId, reinterpret_cast<const char*>(&header), messageHeaderBytes)) return sendFailed();
  const int dataBytes = message.data_len > 0 ? message.data_len : 0;
  if (!sendAll(socket.socketId, message.data, dataBytes)) return sendFailed();
  return dataBytes;
}

int myTcpSocket::receiveMessage(myTcpSocket& socket, myMessage& message) {
  frame received;
  do {
    received.data.reset();
    if (!readHeader(socket.incoming, socket.socketId, received.header)) return connectionClosed;
    if (!readData(socket.incoming, socket.socketId, received)) return connectionClosed;
  } while (received.header.cmd_id == droppedCommand);
  message.releaseData();
  static_cast<myMessageHeader&>(message) = received.header;
  message.data = received.data.release();
  return message.data_len;
}
