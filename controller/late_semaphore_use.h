#pragma once
// Threads that the stop does not wait for through threadCount (the accept thread while it starts a
// client session, the console-event thread while it stops the server) may still be using the
// server's semaphores when the stop cleans up. Each counts itself for as long as it may use them;
// the clean-up deletes the semaphores only once none is counted.

#include "controller/controller_globals.h"

class lateSemaphoreUse {
 public:
  // Counts the calling thread. Read shutdownFlag only after this: a thread that then finds it clear
  // may use the semaphores until the scope ends, since the clean-up runs only after the flag is set
  // and waits for every thread counted before.
  lateSemaphoreUse() { ++lateSemaphoreUsers; }
  ~lateSemaphoreUse() { --lateSemaphoreUsers; }
  lateSemaphoreUse(const lateSemaphoreUse&) = delete;
  lateSemaphoreUse& operator=(const lateSemaphoreUse&) = delete;
};
