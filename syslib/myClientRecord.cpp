/*
 * Stores the handles a server thread needs, and walks a list of client records with an iterator
 * kept in the record.
 */
#include "syslib/myClientRecord.h"

#include "syslib/myEvent.h"
#include "syslib/server_globals.h"

myClientRecord::myClientRecord(myTcpSocket* clientSocket, mySemaphore* consoleLock, mySemaphore* commandLock,
                               Controller_Server** slot, const std::string& clientName)
    : serverSlot(slot),
      coutSemaphore(consoleLock),
      execSemaphore(commandLock),
      socket(clientSocket),
      name(clientName),
      nextClient(clients.end()),
      event(new myEvent("", nullptr, 0)) {}

myClientRecord::~myClientRecord() { delete event; }

void myClientRecord::addClient(myClientRecord* record) {
  if (record == nullptr) return;
  // The record goes on listenClient's list, whatever record this is called on.
  listenClient->clients.push_back(record);
}

void myClientRecord::resetClientIterator() { nextClient = clients.begin(); }

myClientRecord* myClientRecord::getNextClient() {
  if (nextClient == clients.end()) return nullptr;
  return *nextClient++;
}
