#pragma once
// Stands in for the system's millisecond sleep of the calling thread; interruptions by signals do
// not shorten it.

namespace platform {

// Suspends the calling thread for at least `milliseconds`.
void sleep_milliseconds(unsigned milliseconds);

}  // namespace platform
