#pragma once
// A lock that can be waited for with a bound measured on the steady clock, which a change of the
// system's clock does not move. std::timed_mutex waits on the steady clock in this library only
// through a call that the thread checker does not follow, so its bounded waits would hide the order
// they make; this lock waits on a condition variable instead, which the checker follows.

#include <chrono>
#include <condition_variable>
#include <mutex>

class steadyTimedMutex {
 public:
  void lock();
  // Takes the lock when it is free; false at once otherwise.
  bool try_lock();
  // Takes the lock, waiting at most `limit`; false when the time ran out.
  bool try_lock_for(std::chrono::milliseconds limit);
  void unlock();

 private:
  bool takeWhenFree();

  std::mutex guard;
  std::condition_variable released;
  bool held = false;
};
