#pragma once
// Stands in for the run time's calendar clock: the current time in whole seconds since 1970 and
// its breakdown into the UTC date and time of day.

#include <cstdint>

namespace platform {

struct utc_date_time {
  int year;    // full year, e.g. 2026
  int month;   // 1 to 12
  int day;     // 1 to 31
  int hour;    // 0 to 23
  int minute;  // 0 to 59
  int second;  // 0 to 60
};

// Seconds since 1970-01-01 00:00:00 UTC.
std::int64_t seconds_since_epoch();

// The UTC date and time of `seconds` since 1970.
utc_date_time utc_from_seconds(std::int64_t seconds);

}  // namespace platform
