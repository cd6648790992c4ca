/*
 * Tests myEvent, an event with a watch thread. setEvent keeps it set until resetEvent, while
 * pulseEvent wakes only threads already waiting and leaves it unset. When the event fires, the
 * watch thread prints a line. If the third argument is 1, it also prints a second line and runs
 * the callback with the event. Destroying an event that never fired stops the watch thread
 * silently.
 */
#include "syslib/myEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Written by the watch thread and read by the test, hence atomic; each test resets the count
// first.
std::atomic<int> callbackRuns{0};
std::atomic<myEvent*> callbackEvent{nullptr};

void countRun(myEvent& event) {
  callbackEvent = &event;
  ++callbackRuns;
}

TEST(myEvent, IsSetFromSetEventUntilResetEvent) {
  myEvent event("", nullptr, 0);
  EXPECT_EQ(event.waitForEvent(), 0);
  event.setEvent();
  EXPECT_EQ(event.waitForEvent(), 1);
  EXPECT_EQ(event.waitForEvent(), 1);
  event.resetEvent();
  EXPECT_EQ(event.waitForEvent(), 0);
}

TEST(myEvent, APulseWakesTheWatchThreadWhichRunsTheCallbackOnce) {
  callbackRuns = 0;
  testing::internal::CaptureStdout();
  {
    myEvent event("watched", countRun, 1);
    // A pulse reaches only a thread already waiting, so pulse until the watch thread has been reached.
    for (int attempt = 0; attempt < 2000 && callbackRuns == 0; ++attempt) {
      event.pulseEvent();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // One more pulse after the callback has run; the event stays unset afterwards, and the count
    // checked after destruction must still be 1.
    event.pulseEvent();
    EXPECT_EQ(event.waitForEvent(), 0);
    EXPECT_EQ(callbackEvent.load(), &event);
  }
  // Checked once the event is destroyed, so the watch thread has finished with it.
  EXPECT_EQ(callbackRuns, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "the state of the specified event object is signaled.\nschedule the callback...\n");
}

TEST(myEvent, WithoutTheScheduleFlagTheWatchThreadOnlySaysTheEventFired) {
  callbackRuns = 0;
  testing::internal::CaptureStdout();
  {
    myEvent event("", countRun, 0);
    // The set may come before the watch thread waits; the line is printed anyway because a set
    // event stays set.
    event.setEvent();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "the state of the specified event object is signaled.\n");
  EXPECT_EQ(callbackRuns, 0);
}

TEST(myEvent, DestroyingAnUnfiredEventStopsItsWatchThread) {
  callbackRuns = 0;
  testing::internal::CaptureStdout();
  { myEvent event("", countRun, 1); }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(callbackRuns, 0);
}

}  // namespace
