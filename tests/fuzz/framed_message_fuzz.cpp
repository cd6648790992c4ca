// Feeds each input to the framed-message receiver as everything a peer sends on one connection before
// it closes. Every message handed on must be whole and within the bounds; the connection must end as
// closed after at most one message per header's worth of input.
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "memory/memory_manager.h"
#include "syslib/myTcpSocket.h"

namespace {

// The acknowledgement command that the receiver drops instead of handing on.
constexpr std::int32_t acknowledgementCommand = 2;

// Stops the run so that libFuzzer keeps the input as a crash.
void require(bool holds) {
  if (!holds) std::abort();
}

// Sends what the stream takes without waiting, then closes the sending side; the receiver sees the
// close after those bytes. The local stream's buffer takes inputs of the seeds' length whole.
void sendWhatFitsThenClose(int socket, const std::uint8_t* bytes, std::size_t length) {
  std::size_t sent = 0;
  while (sent < length) {
    const ssize_t step = send(socket, bytes + sent, length - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (step <= 0) break;
    sent += static_cast<std::size_t>(step);
  }
  shutdown(socket, SHUT_WR);
}

// A myTcpSocket over one end of a fresh local stream, with the library start-up its destructor balances.
std::unique_ptr<myTcpSocket> adoptReceivingEnd(int socket) {
  myTcpSocket::startupWinsock();
  auto end = std::make_unique<myTcpSocket>(noSystemSocket{});
  end->setSocketId(socket);
  return end;
}

void requireWholeMessage(const myMessage& message, int result) {
  require(result == message.data_len);
  require(message.data_len >= 0 && message.data_len <= largestMessageDataBytes);
  require((message.data != nullptr) == (message.data_len > 0));
  require(message.header_size >= messageHeaderBytes && message.header_size <= largestMessageHeaderBytes);
  require(message.cmd_id != acknowledgementCommand);
  // Reading every byte lets the address sanitizer check that the data is as long as it claims.
  volatile char sink = 0;
  for (std::int32_t index = 0; index < message.data_len; ++index) sink = sink ^ message.data[index];
}

// Receives until the connection ends; a message needs at least a header of input.
void receiveUntilClosed(myTcpSocket& receiver, std::size_t inputBytes) {
  const std::size_t mostMessages = inputBytes / messageHeaderBytes;
  std::size_t handedOn = 0;
  for (;;) {
    myMessage message;
    const int result = myTcpSocket::receiveMessage(receiver, message);
    if (result == connectionClosed) return;
    requireWholeMessage(message, result);
    require(++handedOn <= mostMessages);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  memory_manager::startup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t length) {
  int ends[2];
  require(socketpair(AF_UNIX, SOCK_STREAM, 0, ends) == 0);
  sendWhatFitsThenClose(ends[1], bytes, length);
  close(ends[1]);
  receiveUntilClosed(*adoptReceivingEnd(ends[0]), length);
  return 0;
}
