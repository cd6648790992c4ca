// A bounded wait for the lock ends by the lock's own clock, whatever other clocks do meanwhile.
#include "controller/steady_timed_mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <type_traits>

#include "controller/page_window_lock.h"

namespace {

// A clock that stands still until the test moves it.
struct standingClock {
  using duration = std::chrono::steady_clock::duration;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<standingClock>;
  static constexpr bool is_steady = true;

  static time_point now() { return time_point(duration(ticks.load())); }
  static void advance(duration by) { ticks += by.count(); }

  static std::atomic<rep> ticks;
};

std::atomic<standingClock::rep> standingClock::ticks{0};

constexpr std::chrono::milliseconds waitLimit{50};
// Ten times the limit on the clocks that run; how long a wait still waits is a lower bound, which
// no load on the machine can break.
constexpr std::chrono::milliseconds whileTheClockStands{500};
constexpr std::chrono::seconds patience{10};

TEST(steadyTimedMutex, ABoundedWaitEndsWhenTheLocksOwnClockPassesItsLimitAndNotBefore) {
  clockTimedMutex<standingClock> lock;
  lock.lock();
  std::future<bool> waiting = std::async(std::launch::async, [&lock] { return lock.try_lock_for(waitLimit); });
  const bool endedWhileTheClockStood = waiting.wait_for(whileTheClockStands) == std::future_status::ready;
  standingClock::advance(std::chrono::hours(1));
  const bool endedOnceItPassed = waiting.wait_for(patience) == std::future_status::ready;
  lock.unlock();

  EXPECT_FALSE(endedWhileTheClockStood) << "the wait was measured on another clock";
  EXPECT_TRUE(endedOnceItPassed);
  EXPECT_FALSE(waiting.get()) << "the lock was held throughout";
}

TEST(steadyTimedMutex, ThePageWindowLockWaitsOnAClockThatNoChangeOfTheSystemsClockMoves) {
  EXPECT_TRUE(std::remove_reference_t<decltype(pageWindowLock)>::clock::is_steady);
}

}  // namespace
