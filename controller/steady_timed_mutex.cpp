/*
 * Builds a lock from a held flag under an inner mutex; lock and the timed wait sleep on the
 * condition variable until unlock clears the flag and wakes one waiter.
 */
#include "controller/steady_timed_mutex.h"

void steadyTimedMutex::lock() {
  std::unique_lock<std::mutex> state(guard);
  released.wait(state, [this] { return !held; });
  held = true;
}

bool steadyTimedMutex::try_lock() {
  const std::lock_guard<std::mutex> state(guard);
  return takeWhenFree();
}

bool steadyTimedMutex::try_lock_for(std::chrono::milliseconds limit) {
  std::unique_lock<std::mutex> state(guard);
  released.wait_for(state, limit, [this] { return !held; });
  // Rechecking the flag after the wait still takes a lock that was freed right at the deadline.
  return takeWhenFree();
}

void steadyTimedMutex::unlock() {
  {
    const std::lock_guard<std::mutex> state(guard);
    held = false;
  }
  released.notify_one();
}

// REQUIRES: `guard` is held.
bool steadyTimedMutex::takeWhenFree() {
  if (held) return false;
  held = true;
  return true;
}
