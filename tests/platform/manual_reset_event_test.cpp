/*
 * Tests of the manual reset event: a set stays until reset, a pulse wakes a thread already waiting
 * and leaves the event reset, and a close releases waiters with a closed result, then and on later
 * waits.
 */
#include "platform/manual_reset_event.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

bool signalledNow(platform::manual_reset_event& event) {
  // Starts true so that a poll which leaves it unwritten cannot pass for an unsignalled event.
  bool signalled = true;
  EXPECT_TRUE(event.poll(signalled));
  return signalled;
}

TEST(manualResetEvent, StaysSetUntilReset) {
  platform::manual_reset_event event;
  ASSERT_TRUE(event.ready());
  EXPECT_FALSE(signalledNow(event));
  event.set();
  EXPECT_TRUE(signalledNow(event));
  EXPECT_EQ(event.wait(), platform::event_wait_result::signalled);
  EXPECT_TRUE(signalledNow(event));
  event.reset();
  EXPECT_FALSE(signalledNow(event));
}

TEST(manualResetEvent, APulseWakesTheWaiterAndLeavesTheEventReset) {
  platform::manual_reset_event event;
  std::atomic<bool> woken{false};
  std::thread waiter([&] {
    EXPECT_EQ(event.wait(), platform::event_wait_result::signalled);
    woken = true;
  });
  // A pulse reaches only a thread already waiting, so pulse until the waiter has been reached.
  for (int attempt = 0; attempt < 2000 && !woken; ++attempt) {
    event.pulse();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // The loop stops once the waiter is woken, or after 2000 pulses of at least 1 ms each, about two
  // seconds; the join then waits for the waiter.
  waiter.join();
  EXPECT_TRUE(woken);
  EXPECT_FALSE(signalledNow(event));
}

TEST(manualResetEvent, APulseOfASetEventResetsIt) {
  platform::manual_reset_event event;
  event.set();
  event.pulse();
  EXPECT_FALSE(signalledNow(event));
}

TEST(manualResetEvent, CloseReleasesAWaiterAsClosed) {
  platform::manual_reset_event event;
  std::thread waiter([&] { EXPECT_EQ(event.wait(), platform::event_wait_result::closed); });
  event.close();
  waiter.join();
  EXPECT_EQ(event.wait(), platform::event_wait_result::closed);
}

}  // namespace
