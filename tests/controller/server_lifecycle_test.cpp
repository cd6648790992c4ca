/*
 * Tests the server's start and stop steps in-process, through the shared globals the server uses.
 * The initialiser must run only once and start one beep thread, which the shutdown flag then ends.
 * The stop must raise the shutdown flag before it deletes the server object and empties its slot.
 * A parameterised table pins which console events count as keys typed on the terminal. Each test
 * puts the globals it touched back to null or false for the tests after it.
 */
#include "controller/server_lifecycle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "controller/Controller_Server.h"
#include "controller/controller_globals.h"
#include "controller/late_semaphore_use.h"
#include "syslib/myThread.h"
#include "syslib/mySemaphore.h"

namespace {

using namespace std::chrono_literals;

// Raises the flag, then polls every 10 ms for up to 5 s until the thread count is back to its
// start. It lowers the flag even if the deadline passed, so the caller's EXPECT reports a thread
// that never ended.
void stopWorkerThreads(int runningAtStart) {
  shutdownFlag = true;
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (threadCount != runningAtStart && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  shutdownFlag = false;
}

// The second call must make no new semaphore and no new thread. The test then owns the globals,
// deleting and nulling them so later tests find none.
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

// What the shutdown flag said as the server object ended.
bool endedWithTheFlagSet = false;

class serverObjectSeeingItsEnd : public Controller_Server {
 public:
  // Reads the flag at the moment the stop deletes the object, which shows the order of the two
  // steps.
  ~serverObjectSeeingItsEnd() override { endedWithTheFlagSet = shutdownFlag; }
};

// The server object's end closes the page, which leaves the terminal as the server's end does only
// once it knows the server is ending.
TEST(stopBetweenCommands, SetsTheShutdownFlagBeforeTheServerObjectEnds) {
  execSemaphore = new mySemaphore("execSemaphore");
  serverObject = new serverObjectSeeingItsEnd();
  {
    const lateSemaphoreUse use;
    beginStop();
  }
  EXPECT_EQ(serverObject, nullptr);
  EXPECT_TRUE(endedWithTheFlagSet);
  // The atomic exchange empties the global and hands the old semaphore to delete in one step.
  delete execSemaphore.exchange(nullptr);
  shutdownFlag = false;
}

using platform::console_event;
using platform::signal_origin;

struct consoleEventCase {
  const char* name;
  console_event event;
  signal_origin origin;
  bool keyTyped;
};

void PrintTo(const consoleEventCase& row, std::ostream* out) { *out << row.name; }

class consoleEventKind : public testing::TestWithParam<consoleEventCase> {};

TEST_P(consoleEventKind, IsAKeyTypedOnTheTerminalOnlyForTheTerminalsEndKeys) {
  EXPECT_EQ(isKeyTypedOnTheTerminal(GetParam().event, GetParam().origin), GetParam().keyTyped);
}

// Only Ctrl-C and Ctrl-Break from the terminal are keys. A close or shutdown never is, and nothing
// from elsewhere is.
INSTANTIATE_TEST_SUITE_P(
    Events, consoleEventKind,
    testing::Values(
        consoleEventCase{"CtrlCFromTheTerminalIsAKey", console_event::ctrl_c, signal_origin::terminal, true},
        consoleEventCase{"CtrlBreakFromTheTerminalIsAKey", console_event::ctrl_break, signal_origin::terminal, true},
        consoleEventCase{"TheTerminalsHangUpIsNoKey", console_event::close, signal_origin::terminal, false},
        consoleEventCase{"AShutdownFromTheTerminalIsNoKey", console_event::shutdown, signal_origin::terminal, false},
        consoleEventCase{"CtrlCFromElsewhereIsNoKey", console_event::ctrl_c, signal_origin::elsewhere, false},
        consoleEventCase{"CtrlBreakFromElsewhereIsNoKey", console_event::ctrl_break, signal_origin::elsewhere, false},
        consoleEventCase{"ACloseFromElsewhereIsNoKey", console_event::close, signal_origin::elsewhere, false},
        consoleEventCase{"AShutdownFromElsewhereIsNoKey", console_event::shutdown, signal_origin::elsewhere, false}),
    [](const testing::TestParamInfo<consoleEventCase>& row) { return std::string(row.param.name); });

}  // namespace
