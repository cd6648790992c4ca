#include "controller/semaphore_hold.h"

#include <gtest/gtest.h>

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

}  // namespace
