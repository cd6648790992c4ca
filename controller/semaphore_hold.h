#pragma once
// Holds a named semaphore for a scope: waits without limit on construction and gives the slot back
// when the scope ends, unless it was given back early.

#include "syslib/myException.h"
#include "syslib/mySemaphore.h"

class semaphoreHold {
 public:
  explicit semaphoreHold(mySemaphore& held) : semaphore(&held) { held.wait(mySemaphore::waitWithoutLimit, 0); }
  semaphoreHold(const semaphoreHold&) = delete;
  semaphoreHold& operator=(const semaphoreHold&) = delete;
  // A failure to give the slot back is reported: a destructor must not throw.
  ~semaphoreHold() {
    try {
      release();
    } catch (const myException& failure) {
      failure.report();
    }
  }

  // Gives the slot back now. Throws myException when the system refuses.
  void release() {
    mySemaphore* const held = semaphore;
    semaphore = nullptr;
    if (held != nullptr) held->release();
  }

 private:
  mySemaphore* semaphore;
};
