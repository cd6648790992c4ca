/*
 * Builds the event from one mutex and condition variable guarding a signalled flag, a closed flag
 * and a pulse counter. Set, pulse and close change these under the mutex and wake every waiter;
 * reset only clears the flag. A waiter compares the counter it saw on entry, so it notices a pulse
 * even after the flag is false again.
 */
#include "platform/manual_reset_event.h"

#include "platform/last_error.h"

namespace platform {
namespace {

bool succeeded(int result) { return result == 0 || fail_with(result); }

}  // namespace

manual_reset_event::manual_reset_event() {
  if (!succeeded(pthread_mutex_init(&mutex, nullptr))) return;
  if (!succeeded(pthread_cond_init(&changed, nullptr))) {
    pthread_mutex_destroy(&mutex);
    return;
  }
  created = true;
}

manual_reset_event::~manual_reset_event() {
  if (!created) return;
  pthread_cond_destroy(&changed);
  pthread_mutex_destroy(&mutex);
}

bool manual_reset_event::update(bool signalled_after, bool new_pulse, bool closing) {
  if (!succeeded(pthread_mutex_lock(&mutex))) return false;
  signalled = signalled_after;
  if (new_pulse) ++pulses;
  if (closing) closed = true;
  const int woken = pthread_cond_broadcast(&changed);
  pthread_mutex_unlock(&mutex);
  return succeeded(woken);
}

bool manual_reset_event::set() { return update(true, false, false); }

bool manual_reset_event::reset() {
  if (!succeeded(pthread_mutex_lock(&mutex))) return false;
  signalled = false;
  pthread_mutex_unlock(&mutex);
  return true;
}

bool manual_reset_event::pulse() { return update(false, true, false); }

// Closing keeps the signalled flag as it is, so a waiter of a set event still reports signalled.
bool manual_reset_event::close() { return update(signalled, false, true); }

bool manual_reset_event::poll(bool& is_signalled) {
  if (!succeeded(pthread_mutex_lock(&mutex))) return false;
  is_signalled = signalled;
  pthread_mutex_unlock(&mutex);
  return true;
}

event_wait_result manual_reset_event::wait() {
  if (!succeeded(pthread_mutex_lock(&mutex))) return event_wait_result::failed;
  const std::uint64_t pulses_before = pulses;
  int result = 0;
  // A pulse shows only as a changed counter, since pulse leaves the flag false; a failed wait also
  // ends the loop.
  while (!signalled && !closed && pulses == pulses_before && result == 0) {
    result = pthread_cond_wait(&changed, &mutex);
  }
  const event_wait_result outcome =
      signalled || pulses != pulses_before ? event_wait_result::signalled : event_wait_result::closed;
  pthread_mutex_unlock(&mutex);
  if (!succeeded(result)) return event_wait_result::failed;
  return outcome;
}

}  // namespace platform
