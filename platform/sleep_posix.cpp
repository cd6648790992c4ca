/*
 * Sleeps through nanosleep after splitting the milliseconds into seconds and nanoseconds: 2500
 * gives 2 s and 500000000 ns.
 */
#include "platform/sleep.h"

#include <cerrno>
#include <ctime>

namespace platform {

void sleep_milliseconds(unsigned milliseconds) {
  constexpr unsigned milliseconds_per_second = 1000;
  constexpr long nanoseconds_per_millisecond = 1000000;
  timespec remaining = {static_cast<time_t>(milliseconds / milliseconds_per_second),
                        static_cast<long>(milliseconds % milliseconds_per_second) * nanoseconds_per_millisecond};
  // A signal leaves the unslept rest in remaining for the next round; any other failure ends the
  // loop.
  while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
  }
}

}  // namespace platform
