#include "controller/controller_globals.h"

// The data log is built before the other globals of this file, as the program's first log.
myLog dataLog("melvaris_controller.data");

serverCallbackTable serverCallbacks;
mySemaphore* coutSemaphore = nullptr;
std::atomic<mySemaphore*> execSemaphore{nullptr};
mySemaphore* net_exist_semaphore = nullptr;
mySemaphore* step_completion_semaphore = nullptr;
myClientRecord* mainClient = nullptr;
myThread* acceptThread = nullptr;
myThread* keyboardThread = nullptr;
myThread* beepThread = nullptr;
myThread* lastSessionThread = nullptr;
std::atomic<int> threadCount{0};
std::atomic<bool> shutdownFlag{false};
std::atomic<int> lateSemaphoreUsers{0};
std::atomic<bool> beepRequest{false};
bool startupDone = false;
std::list<myClientRecord*> clientList;
std::list<myThread*> threadList;
