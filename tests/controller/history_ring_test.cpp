/*
 * Checks a ring of past values: before any push the newest is the initial value, and pushes past
 * its capacity wrap to slot 0, overwriting the oldest.
 */
#include "controller/history_ring.h"

#include <gtest/gtest.h>

TEST(historyRing, TheNewestEntryBeforeAnyPushIsTheLastInitialOne) {
  history_ring<int> ring(-7);
  EXPECT_EQ(ring.newest(), -7);
  EXPECT_EQ(ring.nextIndex(), 0);
}

TEST(historyRing, The257thPushOverwritesTheFirstEntryAndIsTheNewest) {
  history_ring<int> ring(0);
  for (int push = 1; push <= history_ring<int>::capacity; ++push) ring.push(push);
  EXPECT_EQ(ring.nextIndex(), 0);
  EXPECT_EQ(ring.newest(), 256);
  // After 256 pushes the next index wrapped to 0, so 257 lands in slot 0 and slot 1 keeps 2.
  ring.push(257);
  EXPECT_EQ(ring.at(0), 257);
  EXPECT_EQ(ring.at(1), 2);
  EXPECT_EQ(ring.newest(), 257);
  EXPECT_EQ(ring.nextIndex(), 1);
}
