// The page window's lock while the program exits: the signal threads, which nothing joins, may
// still take it then, so no object's end at exit destroys it. The thread checker reports a lock
// destroyed while another thread takes it; the child then fails.
#include "controller/page_window_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "tests/platform/child_process.h"

namespace {

TEST(pageWindowLock, OutlivesTheProgramsExitWhileAThreadStillTakesIt) {
  const int code = platform_test::exitCodeInChild([] {
    std::atomic<bool> takenOnce{false};
    std::thread([&takenOnce] {
      for (;;) {
        const std::lock_guard<steadyTimedMutex> window(pageWindowLock);
        takenOnce = true;
      }
    }).detach();
    while (!takenOnce) std::this_thread::yield();
    // The program's own exit, with every object's end at exit.
    std::exit(0);
    return 0;
  });
  EXPECT_EQ(code, 0);
}

}  // namespace
