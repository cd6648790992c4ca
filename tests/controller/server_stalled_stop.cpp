// Stops of the server binary while a simulator stalls inside a step: it has sent a step command and
// never answers the server's request. Beside it one simulator waits idle and one connects only
// while the other stalls. Every stop must still end the process with code 0 and close every log,
// although the stalled simulator would hold the server for as long as it stays connected. And a
// stalled step holds no other server of the user that has a lock directory of its own.

#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "closed_logs.h"
#include "server_process.h"
#include "server_teardown.h"
#include "simulator_stand_in.h"
#include "wire_frames.h"

namespace {

using namespace std::chrono_literals;

// The stop takes about 6 s of grace, polls and the final pause; the rest is room for a sanitizer
// build on a loaded machine.
constexpr auto stopPatience = 30s;
// Far longer than a step takes, so that a step that waits for another server fails instead of hanging.
constexpr timeval replyPatience{20, 0};
constexpr int stepsBesideTheStall = 25;

constexpr std::int32_t acknowledgement = 2;
constexpr std::int32_t stepCommand = 5;
constexpr std::int32_t stepCounterRequest = 16;
constexpr std::int32_t objectHandleRequest = 3;
constexpr std::int32_t boolValueRequest = 4;
constexpr std::int32_t motorHandleRequest = 17;
constexpr std::int32_t reply = 1;

// Sends a step command and reads the acknowledgement and the request after it; true when that was
// the request for the step counter, which this simulator then never answers.
bool stallAtTheStepCounter(int socket) {
  if (!writeFrame(socket, stepCommand)) return false;
  if (readFrame(socket).command != acknowledgement) return false;
  return readFrame(socket).command == stepCounterRequest;
}

// Sends a step command and answers its requests, every button reading pressed, up to the exit
// button's value; true when the server then asked something more, which stays unanswered.
bool pressExitThenStall(int socket) {
  if (!writeFrame(socket, stepCommand)) return false;
  for (;;) {
    const wireFrame request = readFrame(socket);
    switch (request.command) {
      case -1: return false;
      case stepCounterRequest:
      case objectHandleRequest:
      case motorHandleRequest: writeFrame(socket, reply, bytesOf(std::int32_t{0})); break;
      case boolValueRequest:
        writeFrame(socket, reply, std::string(1, '\1'));
        return readFrame(socket).command != -1;
      default: break;
    }
  }
}

class serverStalledStop : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
    server = std::make_unique<serverProcess>(MELVARIS_SERVER_BINARY);
    ASSERT_TRUE(server->connect(stalled)) << "the server never listened";
    ASSERT_TRUE(server->connect(idle));
    ASSERT_TRUE(idle.step().completed);
  }

  void TearDown() override {
    if (server == nullptr) return;
    EXPECT_EQ(server->end(), "");
    EXPECT_EQ(server->sanitizerReport(), "");
  }

  // Connects one more simulator while the stalled one holds the server's command lock.
  void connectLate() { ASSERT_TRUE(server->connect(late)); }

  void expectEndedWithCode0AndEveryLogClosed() {
    EXPECT_EQ(server->waitForExit(stopPatience), 0) << "the server did not end by itself in time";
    const std::string testSeries = server->fileStartingWith("testseries ");
    ASSERT_FALSE(testSeries.empty());
    for (const std::string& log : {std::string("server.log"), std::string("melvaris_controller.data"), testSeries}) {
      EXPECT_TRUE(endsWithExecutionTime(server->fileText(log))) << log;
    }
  }

  std::unique_ptr<serverProcess> server;
  simulatorStandIn stalled;
  simulatorStandIn idle;
  simulatorStandIn late;
};

class serverStalledStopBySignal : public serverStalledStop, public testing::WithParamInterface<int> {};

TEST_P(serverStalledStopBySignal, EndsTheStalledConnectionAndTheProcessWithCode0) {
  ASSERT_TRUE(stallAtTheStepCounter(stalled.descriptor()));
  connectLate();
  server->signal(GetParam());
  expectEndedWithCode0AndEveryLogClosed();
}

INSTANTIATE_TEST_SUITE_P(ConsoleEvents, serverStalledStopBySignal, testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT),
                         [](const testing::TestParamInfo<int>& row) { return std::string("SIG") + sigabbrev_np(row.param); });

TEST_F(serverStalledStop, TheExitButtonPressedInAStepThatThenStallsEndsTheProcessWithCode0) {
  ASSERT_TRUE(pressExitThenStall(stalled.descriptor()));
  connectLate();
  expectEndedWithCode0AndEveryLogClosed();
}

// Both servers listen on port 1230, so one runs in a network of its own. Each in turn stalls inside
// a step, holding its command and network locks, while the other serves a simulator's steps.
TEST(serversOfTwoLockDirectories, EachServesItsStepsWhileTheOthersSimulatorStallsMidStep) {
  if (!serverProcess::ownNetworkPossible()) GTEST_SKIP() << "only the superuser can give a server its own network";
  ASSERT_TRUE(serverTeardown::waitUntilPortIsFree()) << "another program listens on port 1230 already";
  serverProcess here(MELVARIS_SERVER_BINARY);
  serverProcess apart(MELVARIS_SERVER_BINARY, serverProcess::inOwnNetwork{});
  ASSERT_NE(here.locks(), apart.locks());
  for (const auto& [stalling, serving] : {std::pair(&here, &apart), std::pair(&apart, &here)}) {
    SCOPED_TRACE(stalling == &here ? "the server beside this test stalls" : "the server in its own network stalls");
    simulatorStandIn stalled;
    simulatorStandIn steady;
    ASSERT_TRUE(stalling->connect(stalled)) << "the stalling server never listened";
    ASSERT_TRUE(serving->connect(steady)) << "the serving server never listened";
    setsockopt(steady.descriptor(), SOL_SOCKET, SO_RCVTIMEO, &replyPatience, sizeof replyPatience);
    ASSERT_TRUE(stallAtTheStepCounter(stalled.descriptor()));
    for (int step = 0; step < stepsBesideTheStall; ++step) {
      ASSERT_TRUE(steady.step().completed) << "step " << step;
    }
  }
  for (serverProcess* server : {&here, &apart}) {
    EXPECT_EQ(server->end(), "");
    EXPECT_EQ(server->sanitizerReport(), "");
  }
}

}  // namespace
