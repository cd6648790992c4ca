#include "controller/server_lifecycle.h"

#include "controller/Controller_Server.h"
#include "controller/accept_thread.h"
#include "controller/beep_thread.h"
#include "controller/client_session.h"
#include "controller/controller_globals.h"
#include "controller/semaphore_hold.h"
#include "controller/status_page_hooks.h"
#include "platform/sleep.h"
#include "syslib/myClientRecord.h"
#include "syslib/myTcpSocket.h"
#include "syslib/myThread.h"

namespace {

constexpr unsigned mainLoopPollMs = 1000;
// The wait for the threads to end looks more often, so that a stop takes no second longer than the
// last thread needs.
constexpr unsigned threadEndPollMs = 100;
constexpr unsigned finalPauseMs = 3000;
// The accept thread never lowers threadCount, so its count is all that is left once the others end.
constexpr int acceptThreadOnly = 1;

void startCountedThread(myThread*& thread, myThread::routine body, void* parameter) {
  delete thread;
  thread = new myThread(body, parameter);
  ++threadCount;
  thread->start();
}

template <class Object>
void deleteAndClear(Object*& object) {
  delete object;
  object = nullptr;
}

// Ends the connections of clients that wait for a command, so that their threads see shutdown.
void endIdleConnections() {
  semaphoreHold hold(*execSemaphore);
  closeClientConnections();
}

// The accept thread, which may still run, makes these records under "execSemaphore".
void deleteClients() {
  semaphoreHold hold(*execSemaphore);
  for (myClientRecord* record : clientList) {
    delete record->getSocket();
    delete record;
  }
  clientList.clear();
  for (myThread* thread : threadList) delete thread;
  threadList.clear();
  deleteAndClear(listenClient);
}

}  // namespace

void initServerCallback() {
  if (net_exist_semaphore != nullptr) return;
  net_exist_semaphore = new mySemaphore("net_exist_semaphore");
  step_completion_semaphore = new mySemaphore("step_completion_semaphore");
  if (statusPage.keyboardThreadProc != nullptr) {
    startCountedThread(keyboardThread, statusPage.keyboardThreadProc, nullptr);
  }
  beepRequest = false;
  startCountedThread(beepThread, beepThreadProc, nullptr);
}

void startServer() {
  if (startupDone) return;
  startupDone = true;
  serverObject = nullptr;
  coutSemaphore = new mySemaphore("coutSemaphore");
  execSemaphore = new mySemaphore("execSemaphore");
  myTcpSocket::startupWinsock();
  mainClient = new myClientRecord(nullptr, coutSemaphore, execSemaphore, &serverObject, "__main_thread");
  acceptThread = new myThread(acceptThreadProc, mainClient);
  ++threadCount;
  acceptThread->start();
}

void runServer() {
  if (serverCallbacks.initServerCallback != nullptr) serverCallbacks.initServerCallback();
  startServer();
  while (!shutdownFlag) platform::sleep_milliseconds(mainLoopPollMs);
  endIdleConnections();
  while (threadCount > acceptThreadOnly) {
    platform::sleep_milliseconds(threadEndPollMs);
    endIdleConnections();
  }
  cleanupServer();
  platform::sleep_milliseconds(finalPauseMs);
}

void cleanupServer() {
  deleteClients();
  deleteAndClear(coutSemaphore);
  delete execSemaphore.exchange(nullptr);
  deleteAndClear(mainClient);
  deleteAndClear(net_exist_semaphore);
  deleteAndClear(step_completion_semaphore);
  deleteAndClear(keyboardThread);
  deleteAndClear(beepThread);
  deleteAndClear(acceptThread);
}

void shutdownServer() {
  mySemaphore* const commandLock = execSemaphore;
  if (commandLock == nullptr) {
    shutdownFlag = true;
  } else {
    semaphoreHold hold(*commandLock);
    delete serverObject;
    serverObject = nullptr;
    shutdownFlag = true;
  }
  while (threadCount != threadCountAfterMain) platform::sleep_milliseconds(mainLoopPollMs);
}

void consoleCtrlHandler(platform::console_event) { shutdownServer(); }
