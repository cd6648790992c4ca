#include "controller/server_lifecycle.h"

#include <chrono>

#include "controller/Controller_Server.h"
#include "controller/accept_thread.h"
#include "controller/beep_thread.h"
#include "controller/client_session.h"
#include "controller/controller_globals.h"
#include "controller/late_semaphore_use.h"
#include "controller/semaphore_hold.h"
#include "controller/status_page_hooks.h"
#include "controller/terminal_job_control.h"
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
// How long a stop lets a client finish the command it is handling before it ends the client's
// connection: a simulator that never answers a request inside a step would otherwise hold
// "execSemaphore", and with it the stop, for as long as it stays connected.
constexpr unsigned commandGraceMs = 2000;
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

// Ends the connections of clients that wait for a command, so that their threads see shutdown. A
// client whose command holds "execSemaphore" beyond the wait keeps its connection this time.
void endIdleConnections() {
  const semaphoreHold hold(*execSemaphore, threadEndPollMs);
  if (hold.holds()) closeClientConnections();
}

// Waits until every counted thread but the accept thread has ended: idle clients lose their
// connections at once, clients inside a command once the grace is over.
void waitForWorkerThreads() {
  const auto graceEnds = std::chrono::steady_clock::now() + std::chrono::milliseconds(commandGraceMs);
  for (;;) {
    if (std::chrono::steady_clock::now() < graceEnds) {
      endIdleConnections();
    } else {
      closeClientConnections();
    }
    if (threadCount <= acceptThreadOnly) return;
    platform::sleep_milliseconds(threadEndPollMs);
  }
}

// Sets the shutdown flag and deletes the server object between two commands. When the command
// being handled outlasts the grace, its client's connection is ended instead, and that client's
// thread deletes the server object as it ends at shutdown. The flag comes first, so that the server
// object's end knows it is the server's: the page it closes leaves the terminal as the end does.
void stopBetweenCommands(mySemaphore& commandLock) {
  const semaphoreHold hold(commandLock, commandGraceMs);
  shutdownFlag = true;
  if (!hold.holds()) {
    closeClientConnections();
    return;
  }
  // An empty slot stays unwritten: a failure that ends the start reads it without the lock.
  if (serverObject != nullptr) {
    delete serverObject;
    serverObject = nullptr;
  }
}

// Only the accept thread makes these records, and the clean-up runs once it is outside every use.
void deleteClients() {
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
  lateSemaphoreUse::countThreadAboutToStart();
  acceptThread->start();
}

void runServer() {
  if (serverCallbacks.initServerCallback != nullptr) serverCallbacks.initServerCallback();
  startServer();
  while (!shutdownFlag) platform::sleep_milliseconds(mainLoopPollMs);
  waitForWorkerThreads();
  cleanupServer();
  platform::sleep_milliseconds(finalPauseMs);
}

void cleanupServer() {
  while (lateSemaphoreUsers > 0) platform::sleep_milliseconds(threadEndPollMs);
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

void beginStop() {
  mySemaphore* const commandLock = execSemaphore;
  if (commandLock == nullptr) {
    shutdownFlag = true;
  } else if (!shutdownFlag) {
    // A stop under way leaves the server object to its client threads.
    stopBetweenCommands(*commandLock);
  }
}

void shutdownServer() {
  {
    const lateSemaphoreUse use;
    beginStop();
  }
  while (threadCount != threadCountAfterMain) platform::sleep_milliseconds(mainLoopPollMs);
}

bool isKeyTypedOnTheTerminal(platform::console_event event, platform::signal_origin origin) {
  const bool key = event == platform::console_event::ctrl_c || event == platform::console_event::ctrl_break;
  return key && origin == platform::signal_origin::terminal;
}

void consoleCtrlHandler(platform::console_event event, platform::signal_origin origin) {
  // The terminal's hang-up takes the terminal away: nothing is left to give back.
  if (isKeyTypedOnTheTerminal(event, origin)) leaveTerminalAtAnEndKey();
  shutdownServer();
}
