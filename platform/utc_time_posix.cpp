/*
 * Reads the calendar clock with std::time and breaks seconds into UTC with gmtime_r, which writes
 * into a local tm rather than shared storage, shifting tm's year from 1900 and its month from 0.
 */
#include "platform/utc_time.h"

#include <ctime>

namespace platform {

std::int64_t seconds_since_epoch() { return static_cast<std::int64_t>(std::time(nullptr)); }

utc_date_time utc_from_seconds(std::int64_t seconds) {
  constexpr int tm_base_year = 1900;
  const time_t moment = static_cast<time_t>(seconds);
  std::tm broken{};
  gmtime_r(&moment, &broken);
  return {broken.tm_year + tm_base_year, broken.tm_mon + 1, broken.tm_mday,
          broken.tm_hour, broken.tm_min, broken.tm_sec};
}

}  // namespace platform
