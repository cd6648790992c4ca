#pragma once
// The program-wide objects of the server: the locks shared by its threads, the worker threads, the
// flags by which they stop, the client and thread lists, and the data log. The server log, the
// accept thread's record and the server object's slot are the socket library's (server_globals.h).
// The flags are polled by every thread loop, so they are atomic.

#include <atomic>
#include <list>

#include "syslib/myLog.h"
#include "syslib/server_globals.h"

class Controller_Server;
class myClientRecord;
class mySemaphore;
class myThread;

// How the threads make the server object and run the one-time set-up; filled by main.
struct serverCallbackTable {
  Controller_Server* (*createServer)() = nullptr;
  void (*initServerCallback)() = nullptr;
};
extern serverCallbackTable serverCallbacks;

// "coutSemaphore": the accept thread's messages about clients, on the console and in serverLog.
extern mySemaphore* coutSemaphore;
// "execSemaphore": guards serverObject and makes the handling of simulator commands one at a time.
// Atomic, since the console-event and keyboard threads run before the main thread makes it.
extern std::atomic<mySemaphore*> execSemaphore;
// "net_exist_semaphore": guards the network object (pageWindowLock guards the page's window).
extern mySemaphore* net_exist_semaphore;
// "step_completion_semaphore": held while the network's state is collected after a step.
extern mySemaphore* step_completion_semaphore;

// The record named "__main_thread", without a socket, handed to the accept thread.
extern myClientRecord* mainClient;

extern myThread* acceptThread;
extern myThread* keyboardThread;
extern myThread* beepThread;
// The newest client thread.
extern myThread* lastSessionThread;

// Worker threads counted as running: +1 for each started keyboard, beep, accept and client thread,
// -1 when a keyboard, beep or client thread ends; -1 once main is done.
extern std::atomic<int> threadCount;
// Set once to stop every thread loop; never cleared.
extern std::atomic<bool> shutdownFlag;
// Threads outside threadCount that may be using the server's semaphores (late_semaphore_use.h).
extern std::atomic<int> lateSemaphoreUsers;
// Asks the beep thread for one beep.
extern std::atomic<bool> beepRequest;
// The server has been started (startServer runs once).
extern bool startupDone;

// One record per accepted client, one thread object per client connection.
extern std::list<myClientRecord*> clientList;
extern std::list<myThread*> threadList;

// "melvaris_controller.data": one row per collection of the network's state during a step.
extern myLog dataLog;

// The value of threadCount once main is done.
constexpr int threadCountAfterMain = -1;
