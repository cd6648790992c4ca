/*
 * Tests fatalExit. Its registered hooks run newest first, and then the installed fatal action
 * receives the failure. A removed hook stops running, and two threads failing at once never
 * overlap in the fatal path. The default action reports, waits at least ten seconds and exits with
 * code 1 through the normal exit path, so atexit handlers still run. The scoped helpers from
 * fatal_failures_thrown.h install a throwing action and register hooks for one test only, so the
 * test process keeps running.
 */
#include "syslib/fatalExit.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "fatal_failures_thrown.h"

namespace {

// Trace of the order in which hooks and the action ran; each test that reads it clears it first.
std::string hookOrder;

void throwFailure(const myException& failure) {
  hookOrder += "action;";
  // Rethrowing hands the failure back to the test's catch instead of letting the process end.
  throw failure;
}

TEST(fatalExit, RunsTheHooksLastFirstThenHandsTheFailureToTheAction) {
  hookOrder.clear();
  const fatalExitHookAdded first([] { hookOrder += "first;"; });
  const fatalExitHookAdded second([] { hookOrder += "second;"; });
  ASSERT_TRUE(first.registered && second.registered);
  fatalFailuresThrown thrown(throwFailure);
  try {
    fatalExit(myException(10048, "error calling bind():\n"));
    ADD_FAILURE() << "fatalExit returned";
  } catch (const myException& failure) {
    EXPECT_EQ(failure.code, 10048);
    EXPECT_EQ(failure.message, "error calling bind():\n");
  }
  // second was registered after first, so it runs before first, and the action comes after every
  // hook.
  EXPECT_EQ(hookOrder, "second;first;action;");
}

void noteMiddle() { hookOrder += "middle;"; }

TEST(fatalExit, ARemovedHookNoLongerRunsAndTheOthersKeepTheirOrder) {
  hookOrder.clear();
  const fatalExitHookAdded first([] { hookOrder += "first;"; });
  {
    const fatalExitHookAdded middle(noteMiddle);
    const fatalExitHookAdded last([] { hookOrder += "last;"; });
    // The first removal finds the hook and returns true; the second returns false because it is no
    // longer registered.
    EXPECT_TRUE(removeFatalExitHook(noteMiddle));
    EXPECT_FALSE(removeFatalExitHook(noteMiddle));
    fatalFailuresThrown thrown(throwFailure);
    EXPECT_THROW(fatalExit(myException(0, "")), myException);
  }
  // middle and last are destroyed before this check, but the failure ran while they were alive, so
  // last appears in the trace and middle does not.
  EXPECT_EQ(hookOrder, "last;first;action;");
}

std::atomic<bool> watchingOverlaps{false};
std::atomic<int> threadsInFatalPath{0};
std::atomic<int> overlaps{0};

// Stays a while in the fatal path so that a second failing thread would meet it there.
void lingerInFatalPath() {
  if (!watchingOverlaps) return;
  // fetch_add returns the count from before this thread entered, so any nonzero value means
  // another thread was already inside.
  if (threadsInFatalPath.fetch_add(1) != 0) ++overlaps;
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  threadsInFatalPath.fetch_sub(1);
}

void leaveFatalPath(const myException& failure) {
  lingerInFatalPath();
  throw failure;
}

TEST(fatalExit, TwoThreadsFailingAtOnceRunHooksAndActionOneAfterTheOther) {
  // lingerInFatalPath runs twice per failure, once as a hook and once from leaveFatalPath, and
  // both runs are counted.
  const fatalExitHookAdded lingering(lingerInFatalPath);
  ASSERT_TRUE(lingering.registered);
  overlaps = 0;
  fatalFailuresThrown thrown(leaveFatalPath);
  watchingOverlaps = true;
  auto failOnce = [] {
    try {
      fatalExit(myException(0, "Error: calling WSACleanup()"));
    } catch (const myException&) {
    }
  };
  std::thread first(failOnce);
  std::thread second(failOnce);
  first.join();
  second.join();
  watchingOverlaps = false;
  // Zero means fatalExit let only one thread at a time through its hooks and action.
  EXPECT_EQ(overlaps.load(), 0);
}

// In the dying child: the report goes where the death test reads, and the normal exit is seen.
void failWithTheDefaultAction() {
  // stdout is pointed at stderr because the death test matches only what the child writes to
  // stderr.
  dup2(STDERR_FILENO, STDOUT_FILENO);
  std::atexit([] { std::fputs("exit handlers ran\n", stderr); });
  fatalExit(myException(10048, "error calling bind(): "));
}

TEST(fatalExit, TheDefaultReportsPausesTenSecondsAndExitsNormallyWithCodeOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EXIT(failWithTheDefaultAction(), testing::ExitedWithCode(1),
              "Error detect: \n\t\t==> error code: 10048\n\t\t==> error message: error calling bind\\(\\): \n"
              "exit handlers ran\n");
  // Measured in the parent, so the child's whole run, including its pause, must take at least ten
  // seconds.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
