#pragma once
// Stands in for the system's manual-reset events: an event stays signalled from `set` until
// `reset`; `pulse` releases only the threads waiting at that moment and leaves it not signalled.
// `close` releases every waiter for good. Calls return false on failure with the last error stored.

#include <pthread.h>

#include <cstdint>

namespace platform {

enum class event_wait_result { signalled, closed, failed };

class manual_reset_event {
 public:
  // A not-signalled event. Check `ready` for a failed creation.
  manual_reset_event();
  manual_reset_event(const manual_reset_event&) = delete;
  manual_reset_event& operator=(const manual_reset_event&) = delete;
  ~manual_reset_event();

  bool ready() const { return created; }

  bool set();
  bool reset();
  bool pulse();

  // Looks without waiting: stores in `is_signalled` whether the event is set.
  bool poll(bool& is_signalled);

  // Waits without a time limit until the event is set, pulsed or closed.
  event_wait_result wait();

  // Releases every waiter and makes later waits return `closed`.
  bool close();

 private:
  bool update(bool signalled_after, bool new_pulse, bool closing);

  pthread_mutex_t mutex;
  pthread_cond_t changed;
  bool created = false;
  bool signalled = false;
  bool closed = false;
  std::uint64_t pulses = 0;
};

}  // namespace platform
