#pragma once
// A manual-reset event, created not signalled, that one thread sets and others look at. With a
// callback, a watch thread of its own waits for the event and, when the schedule flag is 1, runs
// the callback on that thread. Failures throw myException with the system's text.

#include <string>
#include <thread>

#include "platform/manual_reset_event.h"

class myEvent;

// Runs on the watch thread with the event that fired.
using myEventCallback = void (*)(myEvent& event);

class myEvent {
 public:
  // Events are not shared by name, so `name` is not used. Without a callback there is no watch
  // thread. Throws myException "CreateEvent() in myEvent::myEvent() failed: ..." or
  // "CreateThread() in myEvent::myEvent() failed: ...".
  myEvent(const std::string& name, myEventCallback callback, int scheduleFlag);
  myEvent(const myEvent&) = delete;
  myEvent& operator=(const myEvent&) = delete;
  // Stops the watch thread if it still waits, and waits for it to end.
  virtual ~myEvent();

  // Looks without waiting: 1 when the event is set, 0 when it is not.
  int waitForEvent();
  void setEvent();
  void resetEvent();
  // Releases the threads waiting now and leaves the event not signalled.
  void pulseEvent();

  platform::manual_reset_event& getEventHandle() { return event; }
  myEventCallback getCallback() const { return callback; }
  int getScheduleFlag() const { return scheduleFlag; }

 private:
  static void ThreadProc(myEvent* self);

  platform::manual_reset_event event;
  myEventCallback callback;
  int scheduleFlag;
  std::thread watchThread;
};
