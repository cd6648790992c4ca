#pragma once
// A lock that can be waited for with a bound measured on a clock of its own, the steady clock in the
// program, which a change of the system's clock does not move. std::timed_mutex waits on the steady
// clock in this library only through a call that the thread checker does not follow, so its bounded
// waits would hide the order they make; this lock waits on a condition variable instead, which the
// checker follows.

#include <chrono>
#include <condition_variable>
#include <mutex>

template <class Clock>
class clockTimedMutex {
 public:
  using clock = Clock;

  void lock() {
    std::unique_lock<std::mutex> state(guard);
    released.wait(state, [this] { return !held; });
    held = true;
  }

  // Takes the lock when it is free; false at once otherwise.
  bool try_lock() {
    const std::lock_guard<std::mutex> state(guard);
    return takeWhenFree();
  }

  // Takes the lock, waiting at most `limit` on Clock; false when the time ran out.
  bool try_lock_for(std::chrono::milliseconds limit) {
    std::unique_lock<std::mutex> state(guard);
    released.wait_until(state, Clock::now() + limit, [this] { return !held; });
    return takeWhenFree();
  }

  void unlock() {
    {
      const std::lock_guard<std::mutex> state(guard);
      held = false;
    }
    released.notify_one();
  }

 private:
  // REQUIRES: `guard` is held.
  bool takeWhenFree() {
    if (held) return false;
    held = true;
    return true;
  }

  std::mutex guard;
  std::condition_variable released;
  bool held = false;
};

using steadyTimedMutex = clockTimedMutex<std::chrono::steady_clock>;
