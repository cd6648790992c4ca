/*
 * Measures with the steady clock that a 30 ms sleep lasts at least 30 ms.
 */
#include "platform/sleep.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(sleep, SleepsAtLeastTheTimeAsked) {
  const auto start = std::chrono::steady_clock::now();
  platform::sleep_milliseconds(30);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
