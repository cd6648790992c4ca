#pragma once
// Holds a named semaphore for a scope: waits for it on construction, without limit, for a time or
// until a flag is set, and gives the slot back when the scope ends, unless it was given back early
// or never taken.

#include <atomic>

#include "syslib/myException.h"
#include "syslib/mySemaphore.h"

class semaphoreHold {
 public:
  // Waits without limit.
  explicit semaphoreHold(mySemaphore& held) : semaphore(&held) { held.wait(mySemaphore::waitWithoutLimit, 0); }
  // Waits at most `milliseconds`; `holds` tells whether the slot was taken.
  semaphoreHold(mySemaphore& held, unsigned milliseconds)
      : semaphore(held.wait(timedWait, milliseconds) == 1 ? &held : nullptr) {}
  // Waits in turns of `turnMs` milliseconds until taken or until `giveUp` is set; `holds` tells which.
  semaphoreHold(mySemaphore& held, unsigned turnMs, const std::atomic<bool>& giveUp) : semaphore(nullptr) {
    while (!giveUp) {
      if (held.wait(timedWait, turnMs) == 1) {
        semaphore = &held;
        return;
      }
    }
  }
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

  // True while the slot is taken and not yet given back.
  bool holds() const { return semaphore != nullptr; }

  // Gives the slot back now. Throws myException when the system refuses.
  void release() {
    mySemaphore* const held = semaphore;
    semaphore = nullptr;
    if (held != nullptr) held->release();
  }

 private:
  // Any mode of mySemaphore::wait but the one without limit waits for the given time.
  static constexpr int timedWait = 0;

  mySemaphore* semaphore;
};
