/*
 * Tests semaphoreHold, a scoped hold on a mySemaphore slot that is taken for the whole scope,
 * taken within a wait in milliseconds, or waited for until a flag is set. A timed or flagged hold
 * that gives up reports holds() false and must leave the slot as it found it. Each test reuses the
 * slot afterwards to see whether a hold's end gave it back.
 */
#include "controller/semaphore_hold.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

#include "syslib/mySemaphore.h"

namespace {

constexpr unsigned briefWaitMs = 10;

TEST(semaphoreHold, ATimedHoldThatFindsTheSlotTakenGivesUpAndLeavesTheSlotToItsHolder) {
  mySemaphore lock("");
  semaphoreHold holder(lock);
  {
    const semaphoreHold late(lock, briefWaitMs);
    EXPECT_FALSE(late.holds());
  }
  const semaphoreHold afterTheLateOne(lock, briefWaitMs);
  EXPECT_FALSE(afterTheLateOne.holds()) << "the hold that gave up released the holder's slot";
  EXPECT_TRUE(holder.holds());
}

TEST(semaphoreHold, ATimedHoldTakesAFreeSlotAndGivesItBackAtItsEnd) {
  mySemaphore lock("");
  {
    const semaphoreHold first(lock, briefWaitMs);
    EXPECT_TRUE(first.holds());
  }
  const semaphoreHold second(lock, briefWaitMs);
  EXPECT_TRUE(second.holds());
}

TEST(semaphoreHold, AHoldUntilAFlagTakesTheSlotOnceFreedOrGivesUpWhenTheFlagIsSet) {
  mySemaphore lock("");
  std::atomic<bool> giveUp{false};
  auto holder = std::make_unique<semaphoreHold>(lock);
  // The holder is reset on another thread while the next hold is still waiting for the slot.
  std::thread freeing([&] { holder.reset(); });
  {
    const semaphoreHold waiting(lock, briefWaitMs, giveUp);
    EXPECT_TRUE(waiting.holds());
    // Sets the flag while the late hold waits, so that hold gives up rather than waiting on the
    // slot that waiting keeps.
    std::thread stopping([&] { giveUp = true; });
    const semaphoreHold late(lock, briefWaitMs, giveUp);
    EXPECT_FALSE(late.holds());
    stopping.join();
  }
  freeing.join();
  const semaphoreHold afterwards(lock, briefWaitMs);
  EXPECT_TRUE(afterwards.holds()) << "a hold that gave up released a slot it never had";
}

}  // namespace
