/*
 * Checks that platform::utc_from_seconds splits a count of seconds since 1970 into the UTC year,
 * month, day, hour, minute and second. It also checks that platform::seconds_since_epoch reads the
 * same clock as std::chrono::system_clock.
 */
#include "platform/utc_time.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

TEST(utc_time, BreaksSecondsSince1970IntoTheUtcDateAndTime) {
  const struct {
    const char* label;
    std::int64_t seconds;
    platform::utc_date_time expected;
  } cases[] = {
      {"the epoch", 0, {1970, 1, 1, 0, 0, 0}},
      {"a morning in March", 1772874303, {2026, 3, 7, 9, 5, 3}},
      {"the last second of a leap day", 1709251199, {2024, 2, 29, 23, 59, 59}},
      {"the last day of a century's year", 946598400, {1999, 12, 31, 0, 0, 0}},
  };
  // Each field is compared on its own, so a failure names both the field and, through the label,
  // the row. For example, 946598400 is exactly 10956 whole days of 86400 seconds, which is why
  // that row expects hour, minute and second all zero.
  for (const auto& row : cases) {
    const platform::utc_date_time actual = platform::utc_from_seconds(row.seconds);
    EXPECT_EQ(actual.year, row.expected.year) << row.label;
    EXPECT_EQ(actual.month, row.expected.month) << row.label;
    EXPECT_EQ(actual.day, row.expected.day) << row.label;
    EXPECT_EQ(actual.hour, row.expected.hour) << row.label;
    EXPECT_EQ(actual.minute, row.expected.minute) << row.label;
    EXPECT_EQ(actual.second, row.expected.second) << row.label;
  }
}

TEST(utc_time, TheClockFollowsTheSystemClock) {
  const auto system = std::chrono::duration_cast<std::chrono::seconds>(
                          std::chrono::system_clock::now().time_since_epoch()).count();
  // A tolerance of one second covers the seconds counter ticking over between the two reads.
  EXPECT_NEAR(static_cast<double>(platform::seconds_since_epoch()), static_cast<double>(system), 1.0);
}

}  // namespace
