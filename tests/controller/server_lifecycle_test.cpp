#include "controller/server_lifecycle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "controller/controller_globals.h"
#include "syslib/myThread.h"
#include "syslib/mySemaphore.h"

namespace {

using namespace std::chrono_literals;

void stopWorkerThreads(int runningAtStart) {
  shutdownFlag = true;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (threadCount != runningAtStart && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  shutdownFlag = false;
}

TEST(serverInitialiser, RunsOnceAndItsBeepThreadEndsAtShutdown) {
  const int runningAtStart = threadCount;
  initServerCallback();
  mySemaphore* const madeFirst = net_exist_semaphore;
  ASSERT_NE(madeFirst, nullptr);
  ASSERT_NE(step_completion_semaphore, nullptr);
  EXPECT_EQ(threadCount, runningAtStart + 1) << "the beep thread; no page, so no keyboard thread";
  initServerCallback();
  EXPECT_EQ(net_exist_semaphore, madeFirst);
  EXPECT_EQ(threadCount, runningAtStart + 1);
  stopWorkerThreads(runningAtStart);
  EXPECT_EQ(threadCount, runningAtStart);
  delete net_exist_semaphore;
  delete step_completion_semaphore;
  delete beepThread;
  net_exist_semaphore = step_completion_semaphore = nullptr;
  beepThread = nullptr;
}

}  // namespace
