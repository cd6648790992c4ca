/*
 * Wraps a platform event object. Given a callback, the constructor starts a watch thread that
 * waits once for the event, and runs the callback only if it was signalled and the flag equals
 * runCallback. The destructor closes the event before it joins that thread, or detaches it when
 * the record is destroyed from the watch thread itself, as from inside the callback. Each failed
 * call throws a myException built from the last error.
 */
#include "syslib/myEvent.h"

#include <iostream>
#include <system_error>

#include "platform/last_error.h"
#include "syslib/lastErrorText.h"

namespace {

// The value of the schedule flag that has the watch thread run the callback.
constexpr int runCallback = 1;

}  // namespace

myEvent::myEvent(const std::string& /*name*/, myEventCallback eventCallback, int flag)
    : callback(eventCallback), scheduleFlag(flag) {
  // The event member is built before this body runs; ready() false means it could not be created.
  if (!event.ready()) throw lastErrorFailure("CreateEvent() in myEvent::myEvent() failed");
  if (callback == nullptr) return;
  try {
    watchThread = std::thread(ThreadProc, this);
  } catch (const std::system_error& failure) {
    // std::thread reports failure as system_error, so its code is copied into the last error for
    // the exception to carry.
    platform::set_last_error(failure.code().value());
    throw lastErrorFailure("CreateThread() in myEvent::myEvent() failed");
  }
}

myEvent::~myEvent() {
  if (!watchThread.joinable()) return;
  // Closing first lets a watch thread still waiting leave through the closed case, so the join
  // below can end.
  event.close();
  if (watchThread.get_id() == std::this_thread::get_id()) {
    // A thread joining itself makes std::thread::join throw, so the watch thread is detached
    // instead.
    watchThread.detach();
  } else {
    watchThread.join();
  }
}

int myEvent::waitForEvent() {
  bool signalled = false;
  if (!event.poll(signalled)) throw lastErrorFailure("WaitForSingleObjectEx() in myEvent::waitForEvent() failed");
  // Polling does not block: 1 if the event is signalled now, 0 otherwise.
  return signalled ? 1 : 0;
}

void myEvent::setEvent() {
  if (!event.set()) throw lastErrorFailure("SetEvent() in myEvent::setEvent() failed");
}

void myEvent::resetEvent() {
  if (!event.reset()) throw lastErrorFailure("ResetEvent() in myEvent::resetEvent() failed");
}

void myEvent::pulseEvent() {
  if (!event.pulse()) throw lastErrorFailure("PulseEvent() in myEvent::pulseEvent() failed");
}

// A failed wait cannot travel further than this thread, so it is reported here.
void myEvent::ThreadProc(myEvent* self) {
  // The thread waits only once, so later signals neither print nor run the callback.
  switch (self->event.wait()) {
    case platform::event_wait_result::closed:
      return;
    case platform::event_wait_result::failed:
      lastErrorFailure("WaitForSingleObjectEx() in myEvent::ThreadProc() failed").report();
      return;
    case platform::event_wait_result::signalled:
      std::cout << "the state of the specified event object is signaled." << std::endl;
      break;
  }
  // Any other flag value ends the thread after the message, without the callback.
  if (self->scheduleFlag != runCallback) return;
  std::cout << "schedule the callback..." << std::endl;
  self->callback(*self);
}
