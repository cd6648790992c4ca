#include "controller/client_session.h"

#include <cstring>
#include <mutex>
#include <set>

#include "controller/Controller_Server.h"
#include "controller/controller_globals.h"
#include "controller/semaphore_hold.h"
#include "controller/server_object_slot.h"
#include "controller/simulator_protocol.h"
#include "controller/simulator_requests.h"
#include "syslib/myClientRecord.h"
#include "syslib/myEvent.h"
#include "syslib/myException.h"
#include "syslib/myMessage.h"
#include "syslib/myTcpSocket.h"

using namespace simulator_protocol;

namespace {

constexpr char completionByte = 0;
constexpr int sessionEndValue = 1;

// The connections of the running client threads, which shutdown may have to end.
std::mutex openConnectionsGuard;
std::set<platform::socket_handle> openConnections;

void registerConnection(platform::socket_handle socket) {
  const std::lock_guard<std::mutex> guard(openConnectionsGuard);
  openConnections.insert(socket);
}

// Closes the thread's own connection; the socket object stays with the record for the clean-up.
void closeConnection(myTcpSocket& socket) {
  const std::lock_guard<std::mutex> guard(openConnectionsGuard);
  openConnections.erase(socket.getSocketId());
  platform::socket_close(socket.getSocketId());
  socket.setSocketId(platform::no_socket);
}

void sendCompletion(myTcpSocket& socket) {
  simulatorRequests::sendFrame(socket, completion, &completionByte, sizeof completionByte);
}

void sendAcknowledgement(myTcpSocket& socket) { simulatorRequests::sendFrame(socket, acknowledgement, nullptr, 0); }

bool connectionLost(const myException& failure) {
  return failure.code == connectionResetCode || failure.code == connectionAbortedCode;
}

// The manual command carried by the first four data bytes; false when the message is shorter.
bool manualCommandValue(const myMessage& command, std::int32_t& value) {
  if (command.data == nullptr || command.data_len < static_cast<std::int32_t>(sizeof value)) return false;
  std::memcpy(&value, command.data, sizeof value);
  return true;
}

// A manual command too short to carry its value changes nothing and is still completed.
void handleManualMessage(myTcpSocket& socket, const myMessage& command) {
  std::int32_t value = 0;
  if (manualCommandValue(command, value)) {
    handleManualCommand(*serverObject, socket, value);
  } else {
    sendCompletion(socket);
  }
}

enum class sessionNext { nextCommand, end };

// Acts on one command with "execSemaphore" held in `hold`, which command 4 gives back early.
sessionNext dispatch(myTcpSocket& socket, const myMessage& command, semaphoreHold& hold) {
  ensureServerObject();
  if (serverObject != nullptr) serverObject->setCurrentSocket(&socket);
  sendAcknowledgement(socket);
  if (command.cmd_id == closeCommand) {
    deleteServerObject();
    hold.release();
    return sessionNext::end;
  }
  if (serverObject == nullptr) return sessionNext::nextCommand;
  if (command.cmd_id == stepCommand) handleStepCommand(*serverObject, socket);
  if (command.cmd_id == manualCommand) handleManualMessage(socket, command);
  return sessionNext::nextCommand;
}

// Handles one command; a failure is reported and ends the session when the connection is gone.
sessionNext handleCommand(myTcpSocket& socket, const myMessage& command) {
  try {
    semaphoreHold hold(*execSemaphore);
    return dispatch(socket, command, hold);
  } catch (const myException& failure) {
    failure.report();
    return connectionLost(failure) ? sessionNext::end : sessionNext::nextCommand;
  }
}

void serveCommands(myTcpSocket& socket) {
  while (!shutdownFlag) {
    {
      semaphoreHold hold(*execSemaphore);
      ensureServerObject();
    }
    myMessage command;
    if (myTcpSocket::receiveMessage(socket, command) == connectionClosed) return;
    if (shutdownFlag) continue;
    if (handleCommand(socket, command) == sessionNext::end) return;
  }
}

}  // namespace

void handleStepCommand(Controller_Server& server, myTcpSocket& socket) {
  server.step();
  sendCompletion(socket);
}

void handleManualCommand(Controller_Server& server, myTcpSocket& socket, std::int32_t value) {
  server.setCommand(static_cast<unsigned>(value));
  sendCompletion(socket);
}

void closeClientConnections() {
  const std::lock_guard<std::mutex> guard(openConnectionsGuard);
  for (const platform::socket_handle socket : openConnections) platform::socket_shutdown(socket);
}

std::uint32_t clientSessionThreadProc(void* parameter) {
  myClientRecord& record = *static_cast<myClientRecord*>(parameter);
  myTcpSocket::startupWinsock();
  myTcpSocket& socket = *record.getSocket();
  registerConnection(socket.getSocketId());
  serveCommands(socket);
  if (shutdownFlag) {
    semaphoreHold hold(*execSemaphore);
    deleteServerObject();
  }
  closeConnection(socket);
  record.getEvent()->setEvent();
  --threadCount;
  return sessionEndValue;
}
