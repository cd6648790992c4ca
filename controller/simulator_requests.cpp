/*
 * Builds each request as one framed message on the current socket and reads fixed-width values by
 * copying them from the front of replies. send only writes; exchange adds a receive and turns a
 * closed connection into error 10054; request also demands reply id 1; requestHandle,
 * readBoolValue and readBufferValue build on request. Handles travel as 32-bit integers and names
 * with their terminating zero byte.
 */
#include "controller/simulator_requests.h"

#include <cstdint>
#include <cstring>

#include "controller/simulator_protocol.h"
#include "syslib/myException.h"
#include "syslib/myTcpSocket.h"

using namespace simulator_protocol;

namespace {

// The single data byte of the set and clear flag requests.
constexpr std::uint8_t remoteFlagOn = 1;
constexpr std::uint8_t remoteFlagOff = 0;

// A name or text as it goes on the wire: its bytes and the terminating zero.
int withTerminatingZero(const std::string& text) { return static_cast<int>(text.size()) + 1; }

// Reads the value at the start of a reply, which must hold it whole.
template <typename Value>
Value leadingValue(const myMessage& answer) {
  // A reply shorter than the value, or with no data, counts as a broken connection rather than
  // being read past its end.
  if (answer.data_len < static_cast<std::int32_t>(sizeof(Value)) || answer.data == nullptr) {
    throw myException(connectionResetCode, "reply shorter than its value");
  }
  Value value;
  // memcpy copies the bytes without relying on the reply buffer's alignment for Value.
  std::memcpy(&value, answer.data, sizeof value);
  return value;
}

}  // namespace

void simulatorRequests::sendFrame(myTcpSocket& socket, int commandId, const void* bytes, int length) {
  myMessage message;
  message.cmd_id = commandId;
  message.data_len = length;
  // The message borrows the caller's bytes without copying them.
  message.data = const_cast<char*>(static_cast<const char*>(bytes));
  try {
    myTcpSocket::sendMessage(message, socket);
  } catch (...) {
    // takeData detaches the borrowed bytes before the message is destroyed, on the error path too,
    // so the caller keeps them.
    message.takeData();
    throw;
  }
  message.takeData();
}

void simulatorRequests::send(int commandId, const void* bytes, int length) {
  sendFrame(*currentSocket, commandId, bytes, length);
}

void simulatorRequests::exchange(int commandId, const void* bytes, int length, myMessage& answer) {
  send(commandId, bytes, length);
  if (myTcpSocket::receiveMessage(*currentSocket, answer) == connectionClosed) {
    throw myException(connectionResetCode, "error receiving reply from client");
  }
}

void simulatorRequests::request(int commandId, const void* bytes, int length, myMessage& answer) {
  exchange(commandId, bytes, length, answer);
  if (answer.cmd_id != reply) throw myException(connectionResetCode, "wrong reply cmd_id");
}

int simulatorRequests::requestHandle(int commandId, const std::string& name) {
  myMessage answer;
  request(commandId, name.c_str(), withTerminatingZero(name), answer);
  return leadingValue<std::int32_t>(answer);
}

int simulatorRequests::requestStepCounter() {
  myMessage answer;
  exchange(stepCounterRequest, nullptr, 0, answer);
  return leadingValue<std::int32_t>(answer);
}

void simulatorRequests::sendStatusText(const std::string& text) {
  send(statusTextRequest, text.c_str(), withTerminatingZero(text));
}

bool simulatorRequests::sendRemoteFlag(bool flag) {
  const std::uint8_t byte = flag ? remoteFlagOn : remoteFlagOff;
  send(flag ? setRemoteFlagRequest : clearRemoteFlagRequest, &byte, sizeof byte);
  // The previous value comes from a local mirror of what this object last sent, not from the
  // simulator; it starts false.
  const bool previous = remoteFlagMirror;
  remoteFlagMirror = flag;
  return previous;
}

bool simulatorRequests::setRemoteFlag() { return sendRemoteFlag(true); }

bool simulatorRequests::clearRemoteFlag() { return sendRemoteFlag(false); }

int simulatorRequests::getObjectHandle(const std::string& name) { return requestHandle(objectHandleRequest, name); }

int simulatorRequests::getMotorHandle(const std::string& name) { return requestHandle(motorHandleRequest, name); }

bool simulatorRequests::readBoolValue(int handle) {
  const std::int32_t wireHandle = handle;
  myMessage answer;
  request(boolValueRequest, &wireHandle, sizeof wireHandle, answer);
  return leadingValue<std::uint8_t>(answer) != 0;
}

std::vector<char> simulatorRequests::readBufferValue(int handle) {
  const std::int32_t wireHandle = handle;
  myMessage answer;
  request(bufferValueRequest, &wireHandle, sizeof wireHandle, answer);
  // A reply with no data gives an empty buffer.
  if (answer.data == nullptr) return {};
  return std::vector<char>(answer.data, answer.data + answer.data_len);
}

void simulatorRequests::setMotorVelocity(int handle, double velocity) {
  const std::int32_t wireHandle = handle;
  // The velocity's bytes come first, then the four handle bytes: twelve bytes with an eight-byte
  // double.
  char bytes[sizeof velocity + sizeof wireHandle];
  std::memcpy(bytes, &velocity, sizeof velocity);
  std::memcpy(bytes + sizeof velocity, &wireHandle, sizeof wireHandle);
  send(motorVelocityRequest, bytes, sizeof bytes);
}
