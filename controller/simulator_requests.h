#pragma once
// The requests to the simulator over the connection of the client whose command is being handled:
// each is one framed message; those that carry an answer wait for a reply of command id 1.
// A lost connection throws myException(10054, "error receiving reply from client"), a reply of
// another command id myException(10054, "wrong reply cmd_id"), and a reply too short for the value
// it must carry myException(10054, "reply shorter than its value"). A send to a connection that the
// peer has closed is not reported: the next receive is.

#include <string>
#include <vector>

#include "controller/simulator_link.h"

class myMessage;
class myTcpSocket;

class simulatorRequests : public simulatorLink {
 public:
  // Requests go to `socket` from now on. REQUIRES: the socket outlives its use here.
  void setCurrentSocket(myTcpSocket* socket) { currentSocket = socket; }
  myTcpSocket* getCurrentSocket() const { return currentSocket; }

  int requestStepCounter() override;
  void sendStatusText(const std::string& text) override;
  bool setRemoteFlag() override;
  bool clearRemoteFlag() override;
  int getObjectHandle(const std::string& name) override;
  bool readBoolValue(int handle) override;
  int getMotorHandle(const std::string& name) override;
  void setMotorVelocity(int handle, double velocity) override;
  // The data of the object `handle` as the simulator sends it.
  std::vector<char> readBufferValue(int handle);

  // Sends a message with `bytes` as its data to `socket`; the bytes stay the caller's.
  static void sendFrame(myTcpSocket& socket, int commandId, const void* bytes, int length);

 private:
  bool sendRemoteFlag(bool flag);
  void send(int commandId, const void* bytes, int length);
  // Sends the request and receives the simulator's answer into `answer`.
  void exchange(int commandId, const void* bytes, int length, myMessage& answer);
  // As exchange, and the answer must have command id 1.
  void request(int commandId, const void* bytes, int length, myMessage& answer);
  int requestHandle(int commandId, const std::string& name);

  myTcpSocket* currentSocket = nullptr;
  bool remoteFlagMirror = false;
};
