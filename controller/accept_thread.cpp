#include "controller/accept_thread.h"

#include <iostream>
#include <string>

#include "controller/client_session.h"
#include "controller/controller_globals.h"
#include "controller/late_semaphore_use.h"
#include "controller/semaphore_hold.h"
#include "controller/server_lifecycle.h"
#include "controller/server_object_slot.h"
#include "syslib/myClientRecord.h"
#include "syslib/myHostInfo.h"
#include "syslib/myTcpSocket.h"
#include "syslib/myThread.h"

namespace {

// How often a wait for a named lock looks whether the stop has begun: another process of the same
// lock directory may hold it as long as its simulator stalls, and the stop's clean-up waits for
// this thread.
constexpr unsigned stopCheckMs = 100;

void reportLocalHost(const std::string& name, const std::string& address) {
  std::cout << "my localhost (server) information:" << std::endl;
  std::cout << "\tName:    " << name << std::endl;
  std::cout << "\tAddress: " << address << std::endl;
  const std::lock_guard<std::mutex> logLines(serverLogGuard);
  serverLog << "\t\t==> Name: " << name << std::endl;
  serverLog << "\t\t==> Address: " << address << std::endl;
}

// Both the console and the server log get each of these lines.
void reportProgress(const char* text) {
  std::cout << std::endl << text << std::endl;
  const std::lock_guard<std::mutex> logLines(serverLogGuard);
  serverLog << std::endl << text << std::endl;
}

myTcpSocket* openListeningSocket(const std::string& hostName) {
  auto* listener = new myTcpSocket();
  listener->printSettings(std::cout);
  {
    const std::lock_guard<std::mutex> logLines(serverLogGuard);
    listener->printSettings(serverLog);
  }
  listenClient = new myClientRecord(listener, coutSemaphore, execSemaphore, &serverObject, hostName);
  listener->bindSocket();
  reportProgress("server finishes binding process... ");
  listener->listenToClient();
  std::cout << "server is waiting for client calls ... " << std::endl;
  const std::lock_guard<std::mutex> logLines(serverLogGuard);
  serverLog << "server is waiting for client calls ... " << std::endl;
  return listener;
}

// The server object exists before the first client; one made earlier is kept as it is. A stop that
// begins first leaves it unmade.
void makeServerObject() {
  semaphoreHold hold(*execSemaphore, stopCheckMs, shutdownFlag);
  if (hold.holds()) ensureServerObject();
}

void reportAcceptFailure() {
  semaphoreHold hold(*coutSemaphore);
  std::cout << std::endl << std::endl << std::endl << "UNABLE TO ACCEPT CLIENT!" << std::endl << std::endl
            << "exiting..." << std::endl;
}

// Starts the client's thread; false, leaving the connection to the caller, when the stop has begun,
// also while this waited for "coutSemaphore".
bool startClientSession(myTcpSocket* connection, const std::string& name) {
  {
    semaphoreHold hold(*coutSemaphore, stopCheckMs, shutdownFlag);
    if (!hold.holds()) return false;
    const std::lock_guard<std::mutex> logLines(serverLogGuard);
    serverLog << std::endl << "==> A client from [" << name << "] is connected!" << std::endl << std::endl;
  }
  // Counted before the flag is read: the main thread reads the flag before the count, so either
  // its wait for the threads sees this one or this sees the stop.
  ++threadCount;
  if (shutdownFlag) {
    --threadCount;
    return false;
  }
  auto* record = new myClientRecord(connection, coutSemaphore, execSemaphore, &serverObject, name);
  clientList.push_back(record);
  auto* thread = new myThread(clientSessionThreadProc, record);
  threadList.push_back(thread);
  lastSessionThread = thread;
  listenClient->addClient(record);
  try {
    thread->start();
  } catch (const myException& failure) {
    --threadCount;
    failure.report();
  }
  return true;
}

// Waits for the next connection outside the late users' count: the wait touches nothing that the
// clean-up deletes, and it lasts until a simulator connects, however long after the stop.
myTcpSocket* acceptUncounted(myTcpSocket& listener, std::string& host) {
  const lateSemaphoreUse::uncountedScope waitingForAClient;
  return listener.acceptClient(host);
}

// Accepts clients until shutdown; returns a connection accepted while shutdown began, or null.
myTcpSocket* acceptClients(myTcpSocket& listener) {
  int clientNumber = 0;
  while (!shutdownFlag) {
    std::string host;
    myTcpSocket* connection = acceptUncounted(listener, host);
    if (shutdownFlag) return connection;
    if (connection == nullptr) {
      // Stopped as a console event stops the server: no client thread may be left to end the
      // server object, whose logs would then miss their trailers.
      beginStop();
      reportAcceptFailure();
      return nullptr;
    }
    if (!startClientSession(connection, host + "-" + std::to_string(clientNumber))) return connection;
    ++clientNumber;
  }
  return nullptr;
}

}  // namespace

// The thread counts among the late users from before its start until it ends, but while it waits for
// a connection; whatever it does after counting itself it does only while it finds shutdownFlag clear.
std::uint32_t acceptThreadProc(void*) {
  const lateSemaphoreUse use{lateSemaphoreUse::countMadeBeforeStart{}};
  if (shutdownFlag) return 1;
  myTcpSocket::startupWinsock();
  {
    const std::lock_guard<std::mutex> logLines(serverLogGuard);
    serverLog << "Retrieve the local host name and address:" << std::endl;
  }
  const myHostInfo localHost;
  reportLocalHost(localHost.getHostName(), localHost.getHostIPAddress());
  myTcpSocket* listener = openListeningSocket(localHost.getHostName());
  makeServerObject();
  delete acceptClients(*listener);
  delete listener;
  return 1;
}
