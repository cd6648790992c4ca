#pragma once
// The server object as the server's threads see it: the client threads step it, hand it manual
// commands and point it at their connection; the keyboard thread asks it to redraw the page.
// Every operation here does nothing; the controller's server object gives them their meaning.

class myTcpSocket;

class Controller_Server {
 public:
  Controller_Server() = default;
  Controller_Server(const Controller_Server&) = delete;
  Controller_Server& operator=(const Controller_Server&) = delete;
  virtual ~Controller_Server() = default;

  // Draws the status page when something changed since the last drawing.
  virtual void redraw(int* /*scrollX*/, int* /*scrollY*/) {}
  virtual void reset() {}
  // One control step, driven by the simulator of the current socket.
  virtual void step() {}
  // Keeps a manual command for the next step.
  virtual void setCommand(unsigned /*command*/) {}
  // Makes the network when there is none. `lockHeld`: the caller holds "net_exist_semaphore".
  virtual void ensureNet(bool /*lockHeld*/) {}
  // The connection of the client whose command is handled now; the step's requests go there.
  virtual void setCurrentSocket(myTcpSocket* /*socket*/) {}
};
