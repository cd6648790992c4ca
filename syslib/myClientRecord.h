#pragma once
// What a server thread is handed: its connection, the shared locks, the slot of the server object
// and the client's name, plus an event that the client thread sets when it ends. The accept
// thread's own record also lists the records of every accepted client.

#include <list>
#include <string>

class Controller_Server;
class mySemaphore;
class myTcpSocket;
class myEvent;

class myClientRecord {
 public:
  // `socket` is null for the main thread's record. Makes an unnamed event without a callback.
  myClientRecord(myTcpSocket* socket, mySemaphore* coutSemaphore, mySemaphore* execSemaphore,
                 Controller_Server** serverSlot, const std::string& name);
  myClientRecord(const myClientRecord&) = delete;
  myClientRecord& operator=(const myClientRecord&) = delete;
  // Deletes the event; neither the socket nor the listed records are deleted.
  ~myClientRecord();

  std::string getName() const { return name; }
  myTcpSocket* getSocket() const { return socket; }
  mySemaphore* getCoutSemaphore() const { return coutSemaphore; }
  mySemaphore* getExecSemaphore() const { return execSemaphore; }
  Controller_Server** getServerSlot() const { return serverSlot; }
  myEvent* getEvent() const { return event; }

  // Appends `record` to the client list of the accept thread's record (`listenClient`); ignores null.
  // REQUIRES: listenClient is set.
  void addClient(myClientRecord* record);

  // Walks the client list: `resetClientIterator`, then `getNextClient` until it returns null.
  void resetClientIterator();
  myClientRecord* getNextClient();
  int getClientCount() const { return static_cast<int>(clients.size()); }

  void setShutdownReported() { shutdownReported = true; }
  bool isShutdownReported() const { return shutdownReported; }

 private:
  Controller_Server** serverSlot;
  mySemaphore* coutSemaphore;
  mySemaphore* execSemaphore;
  myTcpSocket* socket;
  std::string name;
  std::list<myClientRecord*> clients;
  std::list<myClientRecord*>::iterator nextClient;
  myEvent* event;
  bool shutdownReported = false;
};
