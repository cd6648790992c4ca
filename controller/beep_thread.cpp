/*
 * Polls every 10 ms until shutdown, playing one beep per pending request.
 */
#include "controller/beep_thread.h"

#include "controller/controller_globals.h"
#include "platform/beep.h"
#include "platform/sleep.h"

namespace {

constexpr unsigned beepFrequencyHz = 1000;
constexpr unsigned beepDurationMs = 200;
constexpr unsigned beepPollMs = 10;

}  // namespace

std::uint32_t beepThreadProc(void*) {
  while (!shutdownFlag) {
    // Clearing while reading merges requests made between polls into one beep.
    if (beepRequest.exchange(false)) platform::beep(beepFrequencyHz, beepDurationMs);
    platform::sleep_milliseconds(beepPollMs);
  }
  --threadCount;
  return 1;
}
