#pragma once
// Threads that the stop does not wait for through threadCount (the accept thread everywhere but in
// its wait for the next connection, the console-event thread while it stops the server) may still
// be using the server's semaphores and records when the stop cleans up. Each counts itself for as
// long as it may use them; the clean-up deletes them only once none is counted.

#include "controller/controller_globals.h"

class lateSemaphoreUse {
 public:
  // Counts the calling thread. Read shutdownFlag only after this: a thread that then finds it clear
  // may use the semaphores until the scope ends, since the clean-up runs only after the flag is set
  // and waits for every thread counted before.
  lateSemaphoreUse() { ++lateSemaphoreUsers; }
  // Takes over the count that countThreadAboutToStart made for the calling thread.
  struct countMadeBeforeStart {};
  explicit lateSemaphoreUse(countMadeBeforeStart) {}
  ~lateSemaphoreUse() { --lateSemaphoreUsers; }
  lateSemaphoreUse(const lateSemaphoreUse&) = delete;
  lateSemaphoreUse& operator=(const lateSemaphoreUse&) = delete;

  // Counts a thread before it is started, so that no clean-up falls between its start and its first
  // step; the thread takes the count over with countMadeBeforeStart.
  static void countThreadAboutToStart() { ++lateSemaphoreUsers; }

  // Leaves the count for a scope in which the thread uses nothing the clean-up deletes. Read
  // shutdownFlag again after the scope, as after counting.
  class uncountedScope {
   public:
    uncountedScope() { --lateSemaphoreUsers; }
    ~uncountedScope() { ++lateSemaphoreUsers; }
    uncountedScope(const uncountedScope&) = delete;
    uncountedScope& operator=(const uncountedScope&) = delete;
  };
};
