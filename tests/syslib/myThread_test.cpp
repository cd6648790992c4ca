/*
 * Tests for the thread wrapper. A started thread runs a routine with its parameter and is held at
 * a gate that the test opens; the routine's return value becomes the exit code that wait and
 * getExitCode report. Operations the host lacks, and operations on a thread that was never started
 * or has ended, throw myException with a text prefix and an errno code.
 */
#include "syslib/myThread.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <string>

#include "syslib/myException.h"

namespace {

// Shared between the test and the thread: open releases the routine, and runningId holds the
// routine's kernel thread id once it runs.
struct Gate {
  std::atomic<bool> open{false};
  std::atomic<std::uint32_t> runningId{0};
};

constexpr std::uint32_t gatedExitCode = 7;

std::uint32_t waitAtGate(void* parameter) {
  Gate* gate = static_cast<Gate*>(parameter);
  gate->runningId = static_cast<std::uint32_t>(gettid());
  while (!gate->open) usleep(1000);
  return gatedExitCode;
}

TEST(myThread, RunsTheRoutineWithItsParameterAndKeepsItsExitCode) {
  Gate gate;
  myThread thread(waitAtGate, &gate);
  // There is no id before start; after the thread ends, the id equals the one the routine
  // recorded.
  EXPECT_EQ(thread.getThreadId(), 0u);
  thread.start();
  EXPECT_EQ(thread.getExitCode(), myThread::stillRunning);
  // Asking for every processor succeeds, shown by a nonzero return.
  EXPECT_NE(thread.setAffinityMask(~std::uintptr_t{0}), 0u);
  gate.open = true;
  EXPECT_EQ(thread.wait(), myThread::waitEnded);
  EXPECT_EQ(thread.getExitCode(), gatedExitCode);
  EXPECT_EQ(thread.getThreadId(), gate.runningId.load());
  // Waiting on an ended thread again still reports waitEnded.
  EXPECT_EQ(thread.wait(), myThread::waitEnded);
}

TEST(myThread, DeletingTheObjectLeavesTheThreadRunning) {
  static Gate gate;  // outlives the test: nothing here waits for the thread's end
  auto* thread = new myThread(waitAtGate, &gate);
  thread->start();
  delete thread;
  while (gate.runningId == 0) usleep(1000);
  gate.open = true;
}

// Returns the message of the myException that operation throws and stores its code. When nothing
// throws, code is left untouched and "no failure" comes back.
std::string failureOf(const std::function<void()>& operation, int& code) {
  try {
    operation();
  } catch (const myException& failure) {
    code = failure.code;
    return failure.message;
  }
  return "no failure";
}

TEST(myThread, OperationsTheHostLacksFailWithTheirTexts) {
  Gate gate;
  // Opened before start, so the thread ends without help and the closing wait returns.
  gate.open = true;
  myThread thread(waitAtGate, &gate);
  thread.start();
  std::uint64_t creation = 0, exit = 0, kernel = 0, user = 0;
  const struct {
    const char* text;
    std::function<void()> operation;
  } cases[] = {
      {"ResumeThread() failed: ", [&] { thread.resume(); }},
      {"SuspendThread() failed: ", [&] { thread.suspend(); }},
      {"GetThreadPriority() failed: ", [&] { thread.getPriority(); }},
      {"SetThreadPriority() failed: ", [&] { thread.setPriority(1); }},
      {"SetThreadPriorityBoost() failed: ", [&] { thread.setPriorityBoost(true); }},
      {"GetThreadPriorityBoost() failed: ", [&] { thread.getPriorityBoost(); }},
      {"SetThreadIdealProcessor failed: ", [&] { thread.setIdealProcessor(0); }},
      {"GetThreadTimes() failed: ", [&] { thread.getTimes(creation, exit, kernel, user); }},
  };
  for (const auto& row : cases) {
    int code = 0;
    // rfind at position 0 checks that the message starts with the row's text.
    EXPECT_EQ(failureOf(row.operation, code).rfind(row.text, 0), 0u) << row.text;
    EXPECT_EQ(code, ENOTSUP) << row.text;
  }
  thread.wait();
}

TEST(myThread, AThreadNotStartedOrEndedCannotBeActedOn) {
  Gate gate;
  gate.open = true;
  myThread thread(waitAtGate, &gate);
  int code = 0;
  // Before start there is no thread to wait on, and the wait fails with EBADF.
  EXPECT_EQ(failureOf([&] { thread.wait(); }, code).rfind("WaitForSingleObject() failed: ", 0), 0u);
  EXPECT_EQ(code, EBADF);
  EXPECT_EQ(failureOf([&] { thread.getExitCode(); }, code).rfind("GetExitCodeThread() failed: ", 0), 0u);

  thread.start();
  thread.wait();
  // Once the thread has ended, its affinity can no longer be set, and the call fails with ESRCH.
  EXPECT_EQ(failureOf([&] { thread.setAffinityMask(1); }, code).rfind("SetThreadAffinityMask() failed: ", 0), 0u);
  EXPECT_EQ(code, ESRCH);
}

}  // namespace
